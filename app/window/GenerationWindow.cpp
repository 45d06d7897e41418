#include "app/window/GenerationWindow.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "problems/Problem.h"
#include "registers/PositionType.h"
#include "search/generation/RegisterGeneration.h"

namespace tavrel::app {

namespace {

struct TGenerationJob {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> pause{false};
  std::atomic<bool> finished{false};
  std::string type;
};

std::unique_ptr<TGenerationJob> g_pJob;  // GUI thread only

void JoinFinished() {
  if (g_pJob && g_pJob->finished.load() && g_pJob->thread.joinable()) {
    g_pJob->thread.join();
    g_pJob.reset();
  }
}

std::string ResultBoxText(uint8_t result, bool verify, const TVerificationResult& v) {
  if (result != GenerationDone) return "";
  if (!verify) return "Success";
  return "Checked " + std::to_string(v.checked) + " positions: " + std::to_string(v.faults) + " faults, " +
         std::to_string(v.fixed) + " fixed.";
}

void Start(TMainFrame* frame, bool verify) {
  JoinFinished();
  if (g_pJob) {
    frame->SetStatusText("A generation of " + g_pJob->type + " is running: stop it first.");
    return;
  }
  TChessProblem* problem = frame->CurrentProblem();
  if (!problem) return;
  auto job = std::make_unique<TGenerationJob>();
  job->type = GetPositionTypeName(problem->GetStartPosition());
  TGenerationJob* j = job.get();
  g_pJob = std::move(job);
  frame->SetStatusText((verify ? "Verifying " : "Generating ") + j->type + "...");
  j->thread = std::thread([frame, j, verify] {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::string error;
    TVerificationResult v;
    uint8_t result;
    if (verify) {
      result = VerifyPositionType(j->type, threads, true, "PrecalcFailures" + j->type + ".txt", &v, &error, &j->stop);
    } else {
      TGenerationOptions options;
      options.threads = threads;
      options.stop = &j->stop;
      options.pause = &j->pause;
      result = GeneratePositionType(j->type, options, &error);
    }
    j->finished = true;
    frame->CallAfter([frame, result, verify, v] {
      JoinFinished();
      frame->SetStatusText(result == GenerationDone ? "" : result == GenerationCancelled ? "Cancelled" : "Failure");
      const std::string text = ResultBoxText(result, verify, v);
      if (!text.empty()) Dialogs().Box(frame, text, "Information", TBoxKind::Information, TBoxButtons::Ok);
    });
  });
}

}  // namespace

bool IsGenerationRunning() { return g_pJob && !g_pJob->finished.load(); }

bool RunGenerationCommand(TMainFrame* frame, int id) {
  switch (id) {
    case 172:
    case 188:
      Start(frame, id == 188);
      return true;
    case 142:
      if (!IsGenerationRunning()) return false;
      g_pJob->stop = true;
      frame->SetStatusText("Stopping...");
      return false;
    case 143:
      if (!IsGenerationRunning()) return false;
      g_pJob->pause = !g_pJob->pause.load();
      frame->SetStatusText(g_pJob->pause.load() ? "Paused" : "Resumed");
      return true;
    default:
      return false;
  }
}

void StopGenerationAndWait() {
  if (!g_pJob) return;
  g_pJob->stop = true;
  if (g_pJob->thread.joinable()) g_pJob->thread.join();
  g_pJob.reset();
}

}  // namespace tavrel::app
