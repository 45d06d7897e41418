#include "app/window/GenerationWindow.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/shell/Options.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "board/ChessException.h"
#include "problems/Problem.h"
#include "registers/PositionType.h"
#include "search/generation/RegisterGeneration.h"
#include "solving/PrecalcVerification.h"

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

enum class TJobKind { Generate, VerifyOne, VerifyPartial, VerifyAll, VerifyAllFromType };

// The job's thread runs one of the commands; generation ends with its result box and status,
// the verification commands set the status line and ask and tell through the UI hook.
void Start(TMainFrame* frame, TJobKind kind, bool verifyAll = true) {
  JoinFinished();
  if (g_pJob) {
    frame->SetStatusText("A generation of " + g_pJob->type + " is running: stop it first.");
    return;
  }
  TChessProblem* problem = frame->CurrentProblem();
  if (!problem && kind != TJobKind::VerifyAll) return;
  auto job = std::make_unique<TGenerationJob>();
  job->type = problem ? GetPositionTypeName(problem->GetStartPosition()) : std::string();
  TGenerationJob* j = job.get();
  g_pJob = std::move(job);
  frame->SetStatusText((kind == TJobKind::Generate ? "Generating " : "Verifying ") +
                       (kind == TJobKind::VerifyAll ? std::string("precalculated data") : j->type) + "...");
  j->thread = std::thread([frame, j, kind, verifyAll] {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (kind != TJobKind::Generate) {
      TPrecalcCheckOptions options;
      options.threads = threads;
      options.stop = &j->stop;
      options.pause = &j->pause;
      options.partial = kind == TJobKind::VerifyPartial;
      if (kind == TJobKind::VerifyOne || kind == TJobKind::VerifyPartial) {
        TVerificationResult v;
        std::string error;
        CheckPrecalcData(j->type, options, &v, &error);
      } else {
        VerifyPrecalculatedDataFiles(verifyAll, kind == TJobKind::VerifyAll ? std::string() : j->type, options);
      }
      j->finished = true;
      frame->CallAfter([frame] {
        JoinFinished();
        // Nothing was checked (declined, no data, only lists): the start text goes.
        if (frame->StatusText().rfind("Verifying ", 0) == 0) frame->SetStatusText("");
      });
      return;
    }
    std::string error;
    TGenerationOptions options;
    options.threads = threads;
    options.stop = &j->stop;
    options.pause = &j->pause;
    const uint8_t result = GeneratePositionType(j->type, options, &error);
    j->finished = true;
    frame->CallAfter([frame, result] {
      JoinFinished();
      frame->SetStatusText(result == GenerationDone ? "" : result == GenerationCancelled ? "Cancelled" : "Failure");
      if (result == GenerationDone) Dialogs().Box(frame, "Success", "Information", TBoxKind::Information, TBoxButtons::Ok);
    });
  });
}

}  // namespace

bool IsGenerationRunning() { return g_pJob && !g_pJob->finished.load(); }

bool RunGenerationCommand(TMainFrame* frame, int id) {
  switch (id) {
    case 172:
      Start(frame, TJobKind::Generate);
      return true;
    case 188:
      Start(frame, TJobKind::VerifyOne);
      return true;
    case 206:
      Start(frame, TJobKind::VerifyPartial);
      return true;
    case 189: {
      const bool verify =
          Dialogs().Box(frame,
                        SelectLanguageText("Sprawdzić poprawność danych?\n\n(znacznie spowolni operację - w przypadku "
                                           "wykrycia błędów jako rezultat utworzone zostaną logi błędów)",
                                           "Should correctness of data be verified?\n\n(it would slow down "
                                           "significantly - in case of error detection, error logs will be created)",
                                           "Перевірити, чи правильні дані?\n\n(це значно уповільнить роботу - якщо "
                                           "будуть виявлені помилки, в результаті будуть створені журнали помилок)"),
                        CaptionQuestion(g_nLanguageId), TBoxKind::Question, TBoxButtons::YesNo) == TBoxAnswer::Yes;
      Start(frame, TJobKind::VerifyAll, verify);
      return true;
    }
    case 199:
      Start(frame, TJobKind::VerifyAllFromType);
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
