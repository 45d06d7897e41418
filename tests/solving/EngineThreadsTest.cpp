// The solving commands and the main engine thread, without a window: a solve started and
// presented, a second start refused, a stop and a stop of everything from another thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "problems/SearchGlobals.h"
#include "search/moves/MakeMove.h"
#include "solving/EngineThreads.h"
#include "solving/ResultTexts.h"
#include "solving/RunningProblems.h"
#include "solving/SolutionText.h"
#include "solving/SolvingFixtures.h"

using namespace solvingfixtures;

namespace {

constexpr const char* NoMateInEight = "8/8/8/3k4/8/8/8/R3K3 w - - 0 1";

class EngineThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_SavedLog = ProgramLogPath();
    m_LogPath = std::filesystem::path(::testing::TempDir()) / ("tavrel_engine_threads_" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(m_LogPath);
    SetProgramLogPath(m_LogPath.string());
    SetEngineWindow(nullptr);
    m_nSavedDetails = g_nPrepareSolutionDescription.exchange(0);
  }
  void TearDown() override {
    StopAllProblems(30000);
    SetCurrentProblem(nullptr);
    SetProgramLogPath(m_SavedLog);
    g_nPrepareSolutionDescription.store(m_nSavedDetails);
  }
  // Problems outlive the test body: TearDown still stops them.
  TChessProblem* Make(const std::string& fen, int moves, int32_t number) {
    m_Problems.push_back(FromLine(fen, moves, number));
    return m_Problems.back().get();
  }
  std::vector<std::unique_ptr<TChessProblem>> m_Problems;
  uint8_t m_nSavedDetails = 0;
  std::string m_SavedLog;
  std::filesystem::path m_LogPath;
};

TEST(EngineThreadRulesTest, StackSizesAndTheThreadAPositionNeeds) {
  EXPECT_EQ(EngineThreadStackSize(OddStipulationPlies(5)), 1u << 20);
  EXPECT_EQ(EngineThreadStackSize(OddStipulationPlies(599)), 1226752u);
  EXPECT_EQ(OddStipulationPlies(600), 599);
  EXPECT_EQ(OddStipulationPlies(6), 5);
  EXPECT_EQ(OddStipulationPlies(0), 1);
  EXPECT_EQ(EngineThreadStackSize(OddStipulationPlies(0)), 1u << 20);

  auto p = FromLine("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2);
  TChessboard* start = p->GetStartPosition();
  EXPECT_EQ(ChooseEngineThread(p.get(), start), EngineThreadKind::Main);
  TChessboard later = *start;
  later.m_shPliesLeft = 1;
  EXPECT_EQ(ChooseEngineThread(p.get(), &later), EngineThreadKind::AuxMate);
  later.m_shPliesLeft = 2;
  EXPECT_EQ(ChooseEngineThread(p.get(), &later), EngineThreadKind::BlackDefence);
  later.m_shPliesLeft = 0;
  EXPECT_EQ(ChooseEngineThread(p.get(), &later), EngineThreadKind::None);
  p->m_nKind = ProblemGamePosition;
  EXPECT_EQ(ChooseEngineThread(p.get(), start), EngineThreadKind::EngineMove);
  EXPECT_EQ(ChooseEngineThread(nullptr, start), EngineThreadKind::None);
}

TEST_F(EngineThreadsTest, ASolveStartedFromTheCommandIsPresentedAndLogged) {
  TRecordingUi ui;
  TVerdictRecorder recorder;
  TChessProblem* p = Make("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, 601);
  SetCurrentProblem(p);
  ASSERT_TRUE(StartSolving(false, 0));
  ASSERT_TRUE(WaitForEngineThreads(60000));
  EXPECT_EQ(LiveEngineThreadCount(), 0u);
  EXPECT_FALSE(IsProblemRunning(601, false));
  const std::string status = LastEngineStatusText();
  EXPECT_EQ(status.rfind("Ra1-a6 (", 0), 0u) << status;
  EXPECT_NE(status.find(" sec.)"), std::string::npos) << status;
  EXPECT_TRUE(ui.Messages().empty());  // one key: no box
  std::ifstream log(m_LogPath);
  std::string line;
  std::getline(log, line);
  EXPECT_NE(line.find(": kbK5/pp6/1P6/8/8/8/8/R7 #2: Engine has completed: Ra1-a6 ("), std::string::npos) << line;

  // No key and not stopped: the box names the stipulation.
  TChessProblem* none = Make("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2, 602);
  SetCurrentProblem(none);
  ASSERT_TRUE(StartSolving(false, 0));
  ASSERT_TRUE(WaitForEngineThreads(60000));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Mate search result: Not found any solutions for #2");
  EXPECT_EQ(LastEngineStatusText().rfind("no solution (", 0), 0u) << LastEngineStatusText();
}

TEST_F(EngineThreadsTest, StoppingFromAnotherThreadEndsTheSearchPromptly) {
  TRecordingUi ui;
  TVerdictRecorder recorder;
  TChessProblem* p = Make(NoMateInEight, 8, 603);
  SetCurrentProblem(p);
  ASSERT_TRUE(StartSolving(false, 0));
  // A second start of the running problem is refused with a message.
  EXPECT_FALSE(StartSolving(false, 0));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Information: Search for solution of the current problem is pending");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto begin = std::chrono::steady_clock::now();
  bool stopped = false;
  std::thread stopper([&] { stopped = StopSolving(30000); });
  stopper.join();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(WaitForEngineThreads(30000));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
  EXPECT_EQ(LiveEngineThreadCount(), 0u);
  EXPECT_FALSE(IsProblemRunning(603, false));
  EXPECT_FALSE(IsProblemBeingStopped(603));
  // A stopped run without key moves logs nothing and shows no box.
  EXPECT_FALSE(std::filesystem::exists(m_LogPath));
  EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(EngineThreadsTest, StopAllProblemsWaitsForTheEngineThreads) {
  TRecordingUi ui;
  TVerdictRecorder recorder;
  TChessProblem* a = Make(NoMateInEight, 8, 604);
  TChessProblem* b = Make(NoMateInEight, 8, 605);
  SetCurrentProblem(a);
  ASSERT_TRUE(StartSolving(false, 0));
  SetCurrentProblem(b);
  ASSERT_TRUE(StartSolving(true, 0));
  EXPECT_EQ(RunningProblemCount(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::thread stopper([] { EXPECT_TRUE(StopAllProblems(30000)); });
  stopper.join();
  EXPECT_EQ(LiveEngineThreadCount(), 0u);
  EXPECT_EQ(RunningProblemCount(), 0u);
  // The problem no longer shown reports its end in a box of its own.
  const auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Thread solving problem 604 has completed successfully.: No solution found of the problem 604", 0), 0u)
      << messages[0];
}

TEST_F(EngineThreadsTest, AReachedPositionGetsTheDefenceOrTheMateThreadItNeeds) {
  TRecordingUi ui;
  TChessProblem* p = Make("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2, 606);
  SetCurrentProblem(p);
  TChessboard* afterWhite = CopyToChildSlot(p->GetStartPosition());
  TMove white = MakeMove(SquareOf(7, 0), SquareOf(7, 6));  // Rh1-h7
  ASSERT_TRUE(MakeWhiteMoveRulesOnly(afterWhite, &white));
  TChessboard* saved = g_pDisplayedBoard;
  g_pDisplayedBoard = afterWhite;
  ASSERT_TRUE(StartSolving(false, 0));
  ASSERT_TRUE(WaitForEngineThreads(30000));
  EXPECT_EQ(LastEngineStatusText(), "The only reply: Ka8-b8");
  EXPECT_FALSE(IsProblemRunning(606, false));

  TChessboard* afterBlack = CopyToChildSlot(afterWhite);
  TMove black = MakeMove(SquareOf(0, 7), SquareOf(1, 7));  // Ka8-b8
  ASSERT_NE(MakeBlackMove(afterBlack, &black, 0), BlackMoveRefused);
  g_pDisplayedBoard = afterBlack;
  ASSERT_TRUE(StartSolving(false, 0));
  ASSERT_TRUE(WaitForEngineThreads(30000));
  EXPECT_EQ(LastEngineStatusText().rfind("Rh7-h8x (", 0), 0u) << LastEngineStatusText();
  g_pDisplayedBoard = saved;
  EXPECT_TRUE(ui.Messages().empty());
}

int g_nPumpStarts = 0;
void PumpThatStartsAgain() {
  if (StartSolving(false, 0)) ++g_nPumpStarts;
}

TEST_F(EngineThreadsTest, PauseResumeAndCommandsReachedWhileAStopWaits) {
  TRecordingUi ui;
  TVerdictRecorder recorder;
  TChessProblem* p = Make(NoMateInEight, 8, 607);
  SetCurrentProblem(p);
  ASSERT_TRUE(StartSolving(false, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  PauseSolving(true);  // no thread peeked: every worker
  EXPECT_EQ(p->m_SolveControlState.State(), ControlPaused);
  EXPECT_EQ(p->m_SolveControlState.Target(), -1);
  ResumeSolving();
  EXPECT_EQ(p->m_SolveControlState.State(), ControlRunning);
  // A worker paused alone: pausing every worker widens the pause instead of waiting.
  p->m_SolveControlState.RequestPause(3);
  PauseSolving(false);
  EXPECT_EQ(p->m_SolveControlState.State(), ControlPaused);
  EXPECT_EQ(p->m_SolveControlState.Target(), -1);
  ResumeSolving();
  // A start reached from the message pump while the stop waits does not start the
  // problem being stopped and does not hang.
  g_nPumpStarts = 0;
  SetMessagePump(&PumpThatStartsAgain);
  EXPECT_TRUE(StopSolving(30000));
  SetMessagePump(nullptr);
  EXPECT_EQ(g_nPumpStarts, 0);
  EXPECT_TRUE(WaitForEngineThreads(30000));
}

}  // namespace
