// The solve driver and the brute-force driver without a window: verdicts over a problem file,
// the values put back on every way out, the stop of a running solve, the found-move slots.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "board/ChessException.h"
#include "problems/FoundMoveSlots.h"
#include "solving/BruteForce.h"
#include "solving/SolvingFixtures.h"

using namespace solvingfixtures;

namespace {

constexpr const char* NoMateInEight = "8/8/8/3k4/8/8/8/R3K3 w - - 0 1";

std::vector<TMove> Solve(TChessProblem* p, bool testMode, uint64_t* ms = nullptr) {
  p->m_SolveControlState.ResetForRun();
  return SolveProblemSession(p, nullptr, ms, false, nullptr, nullptr, 0, testMode, nullptr);
}

TEST(SolveSessionTest, EveryVerdictOfAProblemFileIsRight) {
  TProblemMap problems = LoadFile("verdicts.cp");
  ASSERT_EQ(problems.size(), 6u);
  TVerdictRecorder recorder;
  for (auto& [number, problem] : problems) Solve(problem.get(), true);
  const auto lines = recorder.Lines();
  ASSERT_EQ(lines.size(), 6u);
  const char* expected[] = {
      R"(\[SnglSolution, 1thrd\(s\)\] Test #1 M0 ok \(\d+ msec\)\.\n)",
      R"(\[SnglSolution, 1thrd\(s\)\] Test #2 M0 ok \(\d+ msec\)\.\n)",
      R"(\[AllSolutions, 1thrd\(s\)\] Test #3 M0 ok \(\d+ msec\)\.\n)",
      R"(\[SnglSolution, 1thrd\(s\)\] Test #4 M0 ok \(\d+ msec\)\.\n)",
      R"(\[SnglSolution, 1thrd\(s\)\] Prob\.#5 M0 No solution \(\d+ msec\)\.\n)",
      R"(\[SnglSolution, 1thrd\(s\)\] Test #6 M0 failed:\n\tfound:\n\n1\. a1-a6\n\tshould be:\n\n1\. a1-a5\n)",
  };
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(std::regex_match(lines[i].first, std::regex(expected[i]))) << lines[i].first;
    EXPECT_TRUE(lines[i].second);
  }
  // The found-solutions list of the all-solutions problem holds every key.
  EXPECT_EQ(problems[3]->m_Solutions.size(), 6u);
}

// A run cut short names no key and is never read as "no solution".
TEST(SolveSessionTest, AStoppedRunWithoutKeyIsNoNoSolutionVerdict) {
  auto p = FromLine("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, 32);
  EXPECT_NE(VerdictLine(p.get(), {}, 7, false, false, false).find(" No solution (7 msec)"), std::string::npos);
  const std::string stopped = VerdictLine(p.get(), {}, 7, false, false, true);
  EXPECT_EQ(stopped.find("No solution"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find(" Stopped (7 msec)"), std::string::npos) << stopped;
}

TEST(SolveSessionTest, AConsoleRunWritesTheKeysOfAProblemWithoutAnswer) {
  auto p = FromLine("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, 31);
  TVerdictRecorder recorder;
  uint64_t ms = 12345;
  const std::vector<TMove> keys = Solve(p.get(), false, &ms);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_LT(ms, 12345u);
  const auto lines = recorder.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0].first, std::regex(R"(\[SnglSolution, 1thrd\(s\)\] Prob\.#31 M0 Ra1-a6 \(\d+ msec\)\.\n)")))
      << lines[0].first;
  EXPECT_FALSE(lines[0].second);
}

TEST(SolveSessionTest, RulesOfTheModeTextsAndRegisterSizes) {
  EXPECT_EQ(SolvingModeText(SolveSingle, 1, 1), "SnglSolution, 1thrd(s)");
  EXPECT_EQ(SolvingModeText(SolveAll | SolveThreadedBit, 8, 2), "AllSolutions, 8^2thrd(s)");
  EXPECT_EQ(SolvingModeText(SolveAll, 12, 1), "AllSolutions,12thrd(s)");
  EXPECT_EQ(TempRegisterBucketCount(13, false, 100000), 0x4000u);
  EXPECT_EQ(TempRegisterBucketCount(15, false, 100000), 0x80000u);
  EXPECT_EQ(TempRegisterBucketCount(23, false, 8192), 0x80000u);
  EXPECT_EQ(TempRegisterBucketCount(23, false, 8193), 0x400000u);
  EXPECT_EQ(TempRegisterBucketCount(23, true, 100000), 0x4000u);
  const std::vector<TMove> moves{MakeMove(6, 21), MakeMove(52, 60, KindKnight)};
  EXPECT_EQ(PrintNumberedMoves(moves), "\n1. g1-f3\n2. e7-e8N\n");
  EXPECT_EQ(PrintNumberedMoves(moves, false), "1. g1-f32. e7-e8N");
  EXPECT_EQ(PrintNumberedMoves({}), "\n");
}

TEST(SolveSessionTest, AFailedSolvePutsBackEveryMarkAndTheMirror) {
  auto p = FromLine("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2);
  TChessboard* start = p->GetStartPosition();
  const std::vector<PieceCode> original(start->m_aBoard, start->m_aBoard + 64);
  MirrorProblemFiles(p.get());
  ASSERT_EQ(p->m_bMirrored, 1);
  // A white pawn on the first rank: the set-up refuses the position.
  start->m_aBoard[SquareOf(3, 0)] = WP;
  p->m_nRequiredHeuristics = 0x55;
  p->m_SolveControlState.m_bSearchIdle = 1;
  EXPECT_THROW(SolveProblemSession(p.get(), nullptr, nullptr, false, nullptr, nullptr, 0x10, true, nullptr),
               ChessException);
  EXPECT_EQ(p->m_nRequiredHeuristics, 0x55u);
  EXPECT_EQ(p->m_bSolvingInProgress, 0);
  EXPECT_EQ(p->m_SolveControlState.m_bSearchIdle, 1);  // a stop waiting for it would end
  EXPECT_EQ(p->m_bMirrored, 0);
  start->m_aBoard[SquareOf(4, 0)] = 0;  // the added pawn, mirrored back to e1
  EXPECT_EQ(std::vector<PieceCode>(start->m_aBoard, start->m_aBoard + 64), original);
}

TEST(SolveSessionTest, AMirroredTestRunIsMirroredBackExactlyOnce) {
  TProblemMap problems = LoadFile("verdicts.cp");
  TChessProblem* p = problems[2].get();
  TChessboard* start = p->GetStartPosition();
  const std::vector<PieceCode> original(start->m_aBoard, start->m_aBoard + 64);
  MirrorProblemFiles(p);
  TVerdictRecorder recorder;
  Solve(p, true);
  const auto lines = recorder.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].first.find("Test #2 M1 ok"), std::string::npos) << lines[0].first;
  EXPECT_EQ(p->m_bMirrored, 0);
  EXPECT_EQ(std::vector<PieceCode>(start->m_aBoard, start->m_aBoard + 64), original);
  EXPECT_EQ(MoveToCoordinates(p->m_Answer.m_vecMoves.at(0)), "a1a6");

  // MirrorOnly: nothing is solved outside a test, and nothing is written.
  p->m_nOptions |= OPT_MirrorOnly;
  EXPECT_TRUE(Solve(p, false).empty());
  EXPECT_EQ(recorder.Lines().size(), 1u);
}

TEST(SolveSessionTest, BruteForceAndHybridFindEveryKey) {
  for (int8_t mode : {1, 2}) {
    TProblemMap problems = LoadFile("verdicts.cp");
    TChessProblem* p = problems[3].get();
    p->m_nOptions &= ~OPT_AllSolutions;
    p->m_SolveControlState.ResetForRun();
    TVerdictRecorder recorder;
    uint64_t ms = 0;
    const std::vector<TMove> keys =
        SolveByBruteForce(p, nullptr, &ms, false, nullptr, nullptr, true, nullptr, nullptr, nullptr, mode);
    EXPECT_EQ(keys.size(), 6u) << int(mode);
    EXPECT_EQ(p->m_nHybridBruteForcePhase, mode == 2 ? 2 : 0);
    EXPECT_EQ(p->m_bBruteForceOn, 1);
    EXPECT_EQ(p->m_pRunSettings, nullptr);
    // Only the exhaustive stage writes its verdict.
    const auto lines = recorder.Lines();
    ASSERT_EQ(lines.size(), 1u) << int(mode);
    EXPECT_NE(lines[0].first.find("[AllSolutions,"), std::string::npos) << lines[0].first;
    EXPECT_NE(lines[0].first.find("Test #3 M0 ok"), std::string::npos) << lines[0].first;
  }
}

// Stops a solve from another thread the way the stop command does, until told to end.
class TStopper {
 public:
  explicit TStopper(TChessProblem* p) : m_Thread([this, p] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      while (!m_bDone.load()) {
        std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bUserStop).store(1);
        p->m_SolveControlState.RequestStopAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }) {}
  ~TStopper() {
    m_bDone.store(true);
    m_Thread.join();
  }

 private:
  std::atomic<bool> m_bDone{false};
  std::thread m_Thread;
};

TEST(SolveSessionTest, AHybridRunStoppedInItsFirstStageSkipsTheExhaustiveStage) {
  auto p = FromLine(NoMateInEight, 8);
  p->m_SolveControlState.ResetForRun();
  TVerdictRecorder recorder;
  const auto begin = std::chrono::steady_clock::now();
  std::vector<TMove> keys;
  {
    TStopper stopper(p.get());
    keys = SolveByBruteForce(p.get(), nullptr, nullptr, false, nullptr, nullptr, true, nullptr, nullptr, nullptr, 2);
  }
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(p->m_nHybridBruteForcePhase, 1);  // the exhaustive stage never began
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
  EXPECT_TRUE(recorder.Lines().empty());
}

TEST(SolveSessionTest, TheRunTimeLimitStopsASolveAsTheStopCommandDoes) {
  // Asked for ten moves the rook ending runs for many seconds: the limit must stop it.
  auto p = FromLine(NoMateInEight, 10);
  p->m_SolveControlState.ResetForRun();
  TVerdictRecorder recorder;
  g_nRunTimeLimitSeconds.store(0);
  const auto begin = std::chrono::steady_clock::now();
  Solve(p.get(), true);
  g_nRunTimeLimitSeconds.store(NoRunTimeLimit);
  EXPECT_EQ(p->m_SolveControlState.m_bUserStop, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
}

TEST(FoundMoveSlotsTest, FourSlotsAreSharedAndPublishTheFoundKeys) {
  std::atomic<TFoundMoveSlot*> targets[5];
  {
    TFoundMoveSlotHolder holders[5];
    for (int i = 0; i < 4; ++i) EXPECT_NE(holders[i].Acquire(&targets[i]), nullptr);
    EXPECT_EQ(holders[4].Acquire(&targets[4]), nullptr);
    EXPECT_EQ(targets[4].load(), nullptr);
    EXPECT_EQ(FoundMoveSlotsInUse(), 4u);
    holders[2].Release();
    EXPECT_EQ(targets[2].load(), nullptr);
    EXPECT_NE(holders[4].Acquire(&targets[4]), nullptr);
  }
  EXPECT_EQ(FoundMoveSlotsInUse(), 0u);

  auto p = FromLine("5Q2/8/3K4/4P3/8/7R/8/4k3 w - - 0 1", 3);
  p->m_nOptions |= OPT_StopOnDual;
  p->m_SolveControlState.ResetForRun();
  TFoundMoveSlotHolder holder;
  TFoundMoveSlot* slot = holder.Acquire(&p->m_pFoundMoveSlot);
  ASSERT_NE(slot, nullptr);
  const TMove a = MakeMove(SquareOf(7, 2), SquareOf(7, 1)), b = MakeMove(SquareOf(5, 7), SquareOf(5, 6));
  p->AddFoundSolution(a);
  p->AddFoundSolution(a);  // a repeated key does not count
  EXPECT_EQ(p->m_SolveControlState.State(), ControlRunning);
  EXPECT_TRUE(slot->Contains(a));
  EXPECT_FALSE(slot->Contains(b));
  p->AddFoundSolution(b);
  EXPECT_EQ(p->m_SolveControlState.State(), ControlStopRequested);
  EXPECT_EQ(p->m_SolveControlState.Target(), -1);
  EXPECT_EQ(slot->m_nCount.load(), 2);
  EXPECT_EQ(p->m_Solutions.size(), 2u);
}

}  // namespace
