// The heuristics prompt asked from engine threads: answered on a separate "GUI" thread
// through the UI hook, one dialog at a time, the confirmed choice reused, the dialog's
// time kept apart.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "app/shell/HeuristicsPrompt.h"
#include "board/HeuristicBits.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "tests/app/ProblemFromFen.h"

using namespace tavrel::app;

using apptest::ProblemFromFen;

namespace {

// A UI hook whose RunOnUiThread queues the call for its own thread, as the window does.
class TThreadedUi : public platform::UiHook {
 public:
  TThreadedUi() : m_Thread([this] { Loop(); }) {}
  ~TThreadedUi() override {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_bStop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
  }
  void ShowMessage(const std::string&, const std::string&, platform::MessageKind) override {}
  platform::Answer Ask(const std::string&, const std::string&, bool, platform::Answer a) override { return a; }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Queue.push_back(std::move(fn));
    }
    m_Wake.notify_all();
  }
  std::thread::id Id() const { return m_Thread.get_id(); }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (true) {
      m_Wake.wait(lock, [&] { return m_bStop || !m_Queue.empty(); });
      if (m_Queue.empty()) return;
      auto fn = std::move(m_Queue.front());
      m_Queue.pop_front();
      lock.unlock();
      fn();
      lock.lock();
    }
  }
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::deque<std::function<void()>> m_Queue;
  bool m_bStop = false;
  std::thread m_Thread;
};

TEST(HeuristicsPrompt, AskedFromEngineThreadsAnsweredOnTheGuiThread) {
  TThreadedUi ui;
  platform::UiHook* previous = platform::SetUiHook(&ui);
  THeuristicsPrompt prompt;
  std::atomic<int> dialogsOnGui{0}, concurrent{0}, maxConcurrent{0};
  std::atomic<int> pauses{0}, resumes{0};
  prompt.showDialog = [&](TChessboard* position) {
    if (std::this_thread::get_id() == ui.Id()) ++dialogsOnGui;
    const int now = ++concurrent;
    maxConcurrent = std::max(maxConcurrent.load(), now);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the user reads the dialog
    position->m_nHeur = SH_KEEPKINGONTHEEDGE | SH_SAVEQUEEN_ROOK;
    --concurrent;
    return true;
  };
  prompt.pauseClocks = [&](const TChessboard*, bool paused) { (paused ? pauses : resumes)++; };
  prompt.StartRun();
  auto a = ProblemFromFen("7k/8/8/8/8/8/R7/K7 w - -", 3);
  auto b = ProblemFromFen("7k/8/8/8/8/8/R7/K7 w - -", 3);
  a->GetStartPosition()->m_nHeur = 0;
  b->GetStartPosition()->m_nHeur = 0;
  int answers[2] = {0, 0};
  std::thread first([&] { answers[0] = prompt.Prompt(a->GetStartPosition()); });
  std::thread second([&] { answers[1] = prompt.Prompt(b->GetStartPosition()); });
  first.join();
  second.join();
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 1);
  // One dialog, on the GUI thread; the other thread received the same choice.
  EXPECT_EQ(prompt.DialogsShown(), 1);
  EXPECT_EQ(dialogsOnGui.load(), 1);
  EXPECT_EQ(maxConcurrent.load(), 1);
  EXPECT_EQ(a->GetStartPosition()->m_nHeur, SH_KEEPKINGONTHEEDGE | SH_SAVEQUEEN_ROOK);
  EXPECT_EQ(b->GetStartPosition()->m_nHeur, SH_KEEPKINGONTHEEDGE | SH_SAVEQUEEN_ROOK);
  // The clocks stood still while the dialog was open, and its time is kept apart.
  EXPECT_EQ(pauses.load(), 1);
  EXPECT_EQ(resumes.load(), 1);
  EXPECT_GE(prompt.DialogMsTotal(), 60u);
  EXPECT_FALSE(prompt.DialogOpen());
  // Another start board does not take the remembered choice.
  auto other = ProblemFromFen("6k1/8/8/8/8/8/R7/K7 w - -", 3);
  other->GetStartPosition()->m_nHeur = SH_AREKINGSNEAR;
  EXPECT_EQ(prompt.Prompt(other->GetStartPosition()), 1);
  EXPECT_EQ(other->GetStartPosition()->m_nHeur, SH_AREKINGSNEAR);
  // A new run asks again; Cancel answers 2 and remembers nothing.
  prompt.StartRun();
  prompt.showDialog = [](TChessboard*) { return false; };
  EXPECT_EQ(prompt.Prompt(a->GetStartPosition()), 2);
  EXPECT_EQ(prompt.Prompt(a->GetStartPosition()), 2);
  EXPECT_EQ(prompt.DialogsShown(), 3);
  platform::SetUiHook(previous);
}

}  // namespace
