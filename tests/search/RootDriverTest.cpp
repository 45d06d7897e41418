// The multithreaded root driver and its first-move workers: the keys of the solving fixtures
// on 1, 2, 4 and 15 threads against the plain mate checker, the worker count rules, stop and
// pause requests from another thread, and the running-thread counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/MoveGen.h"
#include "board/Perft.h"
#include "platform/Platform.h"
#include "platform/StackThread.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/SearchGlobals.h"
#include "board/HeuristicBits.h"
#include "search/SolvingPasses.h"
#include "problems/WorkArea.h"
#include "search/control/ControlSettings.h"
#include "search/control/RootDriver.h"
#include "search/control/RootWorker.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SolveFixtures.h"

namespace {

using solvefixtures::TFixture;

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> OracleKeys(TChessProblem& problem) {
  std::vector<std::string> keys;
  for (const TMove& m : oracle::Keys(problem.GetStartPosition(), problem.m_shPlies)) keys.push_back(MoveToCoordinates(m));
  return Sorted(keys);
}

struct TRun {
  int32_t result = 0;
  std::vector<std::string> keys;
  int finishedWorkers = 0;
};

TRun SolveThreaded(TChessProblem& problem, int threads, uint8_t mode) {
  problem.m_nSolveMode = mode;
  problem.m_SolveControlState.ResetForRun();
  TMultithreadedRootChessboard root(*problem.GetStartPosition(), static_cast<int16_t>(threads), 0);
  TMoveVector solutions;
  solutions.m_bUnique = true;
  TRun out;
  out.result = SolveRootPosition(&root, problem.m_shPlies, &solutions, 0, nullptr);
  for (const TMove& m : solutions.m_vecMoves) out.keys.push_back(MoveToCoordinates(m));
  out.keys = Sorted(out.keys);
  out.finishedWorkers = problem.m_nFinishedWorkers;
  return out;
}

// The progress hook runs on the driver thread right before the workers start.
std::atomic<int> g_nHookAction{0};  // 0 nothing, 1 stop all
void BeforeWorkersHook(TChessboard* position, void*) {
  TSolveControlState& control = position->m_pProblem->m_SolveControlState;
  if (g_nHookAction == 1) control.RequestStopAll();
  g_nHookAction = 0;
}

struct THookScope {
  explicit THookScope(int action) {
    g_nHookAction = action;
    SetEngineProgressCallback(&BeforeWorkersHook);
  }
  ~THookScope() {
    SetEngineProgressCallback(nullptr);
    g_nHookAction = 0;
  }
};

TEST(RootDriverTest, EveryThreadCountFindsTheOracleKeysOfTheFixtures) {
  const auto fixtures = solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt"});
  ASSERT_GE(fixtures.size(), 22u);
  for (const TFixture& f : fixtures) {
    auto oracleProblem = problemlines::ProblemFromLine(f.m_Line);
    const auto expected = OracleKeys(*oracleProblem);
    for (int threads : {1, 2, 4, 15}) {
      auto problem = problemlines::ProblemFromLine(f.m_Line);
      const TRun all = SolveThreaded(*problem, threads, SolveAll);
      EXPECT_EQ(all.keys, expected) << threads << " threads " << solvefixtures::Describe(f);
      EXPECT_EQ(all.result, expected.empty() ? 0 : 1) << threads << " threads " << solvefixtures::Describe(f);

      auto fresh = problemlines::ProblemFromLine(f.m_Line);
      const TRun single = SolveThreaded(*fresh, threads, SolveSingle);
      EXPECT_EQ(single.keys.size(), std::min<size_t>(expected.size(), 1)) << threads << " " << solvefixtures::Describe(f);
      for (const std::string& k : single.keys)
        EXPECT_TRUE(std::count(expected.begin(), expected.end(), k)) << k << " " << solvefixtures::Describe(f);
    }
  }
  EXPECT_EQ(g_nRunningSearchThreads.load(), 0);
  EXPECT_EQ(g_nRunningMateSearches.load(), 0);
}

TEST(RootDriverTest, WorkerCountIsCappedAndEveryWorkerEnds) {
  // Morphy's two-mover: Ra1-a6.
  const problemlines::TProblemLine line{1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2};
  struct TCase {
    int threads;
    int workers;
  } cases[] = {{1, 1}, {3, 3}, {64, 64}, {100, 64}};
  for (const TCase& c : cases) {
    auto problem = problemlines::ProblemFromLine(line);
    problem->m_nLevels = 3;
    const TRun run = SolveThreaded(*problem, c.threads, SolveAll);
    EXPECT_EQ(run.keys, std::vector<std::string>{"a1a6"}) << c.threads;
    EXPECT_EQ(run.finishedWorkers, c.workers) << c.threads;
    if (c.threads == 1) EXPECT_EQ(problem->m_nLevels, 1);
  }
  EXPECT_EQ(g_nRunningSearchThreads.load(), 0);
}

TEST(RootDriverTest, AStopBeforeTheWorkersStartStartsNoThread) {
  // A three-mover: the root preparation proves nothing before the workers would start.
  const problemlines::TProblemLine line{1, "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq - 0 1", 3};
  {
    THookScope hook(1);
    auto problem = problemlines::ProblemFromLine(line);
    const TRun run = SolveThreaded(*problem, 4, SolveAll);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.keys.empty());
    EXPECT_EQ(run.finishedWorkers, 0);
  }
}

// Worker bodies run one after the other on records built as the driver builds them.
TEST(RootWorkerTest, AStopAimedAtOneWorkerEndsOnlyThatWorker) {
  const auto fixtures = solvefixtures::Load("threemovers.txt");
  ASSERT_FALSE(fixtures.empty());
  for (size_t f = 0; f < fixtures.size() && f < 6; ++f) {
    auto problem = problemlines::ProblemFromLine(fixtures[f].m_Line);
    const auto expected = OracleKeys(*problem);
    problem->m_nSolveMode = SolveAll;
    TChessboard* start = problem->GetStartPosition();
    TMultithreadedRootChessboard root(*start, 2, 0);
    root.m_nPass = 2;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(start, moves);
    root.m_vRootMoves.m_vecMoves.assign(moves, moves + n);
    root.m_aMoveResult.assign(n, RootMoveOpen);
    root.m_aWorkersOnMove.assign(n, 0);
    root.m_aTimesTaken.assign(n, 0);
    std::unique_ptr<TRootWorkerRecord> workers[2];
    for (int i = 0; i < 2; ++i) {
      workers[i] = std::make_unique<TRootWorkerRecord>(&root);
      workers[i]->m_pRoot = &root;
      workers[i]->m_nWorkerIndex = i;
      workers[i]->m_pPosition->m_pWorkArea->m_shWorkerNumber = static_cast<int16_t>(i);
    }
    TSolveControlState& control = problem->m_SolveControlState;
    control.ResetForRun();
    control.RaiseControlState(ControlStopRequested, 1);
    EXPECT_EQ(RootWorkerBody(workers[1].get()), 0);
    EXPECT_EQ(workers[1]->m_nResult, 2);
    EXPECT_TRUE(std::all_of(root.m_aTimesTaken.begin(), root.m_aTimesTaken.end(), [](uint8_t t) { return t == 0; }));
    RootWorkerBody(workers[0].get());
    EXPECT_TRUE(root.AllMovesDecided());
    std::vector<std::string> keys;
    for (const TMove& m : workers[0]->m_vFoundMoves.m_vecMoves) keys.push_back(MoveToCoordinates(m));
    EXPECT_EQ(Sorted(keys), expected) << solvefixtures::Describe(fixtures[f]);
    EXPECT_EQ(workers[0]->m_nResult, expected.empty() ? 2 : 1);
  }
}

// A problem that takes seconds: stop and pause requests from another thread.
const problemlines::TProblemLine LongLine{1, "r1b2rk1/pp3ppp/2n5/3q4/3P4/2PB1N2/P4PPP/R2QR1K1 w - - 0 1", 6};

TEST(RootDriverTest, StopAndPauseFromAnotherThreadEndWithinABound) {
  using Clock = std::chrono::steady_clock;
  for (bool pauseFirst : {false, true}) {
    auto problem = problemlines::ProblemFromLine(LongLine);
    std::atomic<bool> done{false};
    TRun run;
    std::thread solver([&] {
      run = SolveThreaded(*problem, 4, SolveAll);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done) << "the long problem ended before the requests";
    TSolveControlState& control = problem->m_SolveControlState;
    if (pauseFirst && !done) {
      EXPECT_TRUE(control.RequestPause(-1));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const uint64_t nodes = problem->m_nNodes.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (!done) EXPECT_EQ(problem->m_nNodes.load(), nodes) << "paused workers searched on";
      EXPECT_TRUE(control.ResumeFromPause());
    }
    const auto stopAt = Clock::now();
    control.RequestStopAll();
    solver.join();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopAt).count();
    EXPECT_LT(took, 3000) << "pause first: " << pauseFirst;
    EXPECT_EQ(g_nRunningSearchThreads.load(), 0);
  }
}

// First moves as the driver generates them (no check at the root of these positions).
int CountRootMoves(TChessboard* position) {
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsWhitePiece(position->m_aBoard[s])) continue;
    TMove moves[64];
    n += GenerateWhitePieceMoves(position, static_cast<uint8_t>(s), moves);
  }
  return n;
}

TEST(RootDriverTest, ThreadProposalsFollowMovesThreadsAndCoresAndComeOnce) {
  const problemlines::TProblemLine eightMover{1, "6k1/8/8/8/1p6/8/K7/2Q5 w - - 0 1", 8};
  auto probe = problemlines::ProblemFromLine(eightMover);
  const int C = CountRootMoves(probe->GetStartPosition());
  ASSERT_GT(C, 16);
  ASSERT_LE(C, 28);
  platform::OverridePhysicalCoreCount(8);
  GetPhysicalCoreCount(false, false);
  struct TCase {
    int threads;
    int32_t proposal;
  } cases[] = {
      {14, -std::min({28, C, 16})},  // 14 < C <= 28 and 2 x 8 cores > 14: 2T, at most C and 2 x cores
      {2, -3},                                     // nothing promising and more than 8 moves a thread
      {C, 0},                                      // no rule applies: the run goes on
  };
  for (const TCase& c : cases) {
    THookScope hook(1);  // a run that goes on is stopped before its workers start
    auto problem = problemlines::ProblemFromLine(eightMover);
    problem->m_nSolveMode = SolveAll;
    TMultithreadedRootChessboard root(*problem->GetStartPosition(), static_cast<int16_t>(c.threads), 8);
    TMoveVector solutions;
    EXPECT_EQ(SolveRootPosition(&root, problem->m_shPlies, &solutions, 1, nullptr), c.proposal) << c.threads;
    EXPECT_EQ(problem->m_bThreadProposalMade, c.proposal != 0) << c.threads;
    if (c.proposal == 0) continue;
    // The second run of the same problem searches.
    THookScope again(1);
    TMultithreadedRootChessboard second(*problem->GetStartPosition(), static_cast<int16_t>(c.threads), 8);
    EXPECT_EQ(SolveRootPosition(&second, problem->m_shPlies, &solutions, 1, nullptr), 0) << c.threads;
  }
  // Five plies: no proposal.
  THookScope hook(1);
  auto problem = problemlines::ProblemFromLine({1, "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq - 0 1", 3});
  TMultithreadedRootChessboard root(*problem->GetStartPosition(), 1, 8);
  TMoveVector solutions;
  EXPECT_EQ(SolveRootPosition(&root, problem->m_shPlies, &solutions, 1, nullptr), 0);
  platform::OverridePhysicalCoreCount(0);
  GetPhysicalCoreCount(false, false);
}

TEST(RootDriverTest, AFailedThreadStartStillSolvesAndLeaksNoThread) {
  const problemlines::TProblemLine line{1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2};
  // Every start of the first worker fails: the others share its first moves.
  platform::FailNextThreadStarts(20);
  auto problem = problemlines::ProblemFromLine(line);
  TRun run = SolveThreaded(*problem, 3, SolveAll);
  EXPECT_EQ(run.keys, std::vector<std::string>{"a1a6"});
  EXPECT_EQ(run.finishedWorkers, 2);
  // No thread at all: the driver runs one worker itself.
  platform::FailNextThreadStarts(1000);
  problem = problemlines::ProblemFromLine(line);
  run = SolveThreaded(*problem, 2, SolveAll);
  platform::FailNextThreadStarts(0);
  EXPECT_EQ(run.keys, std::vector<std::string>{"a1a6"});
  EXPECT_EQ(run.finishedWorkers, 1);
  EXPECT_EQ(g_nRunningSearchThreads.load(), 0);
}

// Reports of found moves through the move-report callback, by move text (the run's closing
// report has no text).
std::mutex g_ReportsLock;
std::map<std::string, int> g_Reports;
void CountReport(uint32_t, const char* text, int32_t, const char*) {
  if (!text || !*text) return;
  std::lock_guard<std::mutex> lock(g_ReportsLock);
  ++g_Reports[text];
}

// The single-queen pre-pass of a worker: in single-solution mode its queen mates end the worker
// (keys the worker's own move list does not even hold); in all-solutions mode they are keys of
// the list and the other first moves are still searched, so every key is listed, and reported
// once, on any thread count.
TEST(RootWorkerTest, SingleQueenPrePassRunsAndAllModeListsEveryKey) {
  const problemlines::TProblemLine line{1, "k7/8/1K6/8/8/8/8/6Q1 w - - 0 1", 3};
  auto oracleProblem = problemlines::ProblemFromLine(line);
  const auto expected = OracleKeys(*oracleProblem);
  ASSERT_TRUE(std::count(expected.begin(), expected.end(), "b6a6"));  // a key no queen mate finds

  auto problem = problemlines::ProblemFromLine(line);
  problem->m_nSolveMode = SolveSingle;
  TChessboard* start = problem->GetStartPosition();
  start->m_shPliesLeft = static_cast<uint16_t>(2 * line.m_nMoves - 1);
  start->m_nHeur = SH_SINGLEQUEENMATE;
  start->m_pWorkArea->m_nSingleQueenMateVariant = 1;  // into a corner
  TMultithreadedRootChessboard root(*start, 1, 0);
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(start, moves);
  const TMove* quiet = std::find_if(moves, moves + n, [](const TMove& m) { return MoveToCoordinates(m) == "b6b5"; });
  ASSERT_NE(quiet, moves + n);
  root.m_vRootMoves.m_vecMoves.assign(1, *quiet);
  root.m_aMoveResult.assign(1, RootMoveOpen);
  root.m_aWorkersOnMove.assign(1, 0);
  root.m_aTimesTaken.assign(1, 0);
  TRootWorkerRecord worker(&root);
  worker.m_pRoot = &root;
  problem->m_SolveControlState.ResetForRun();
  EXPECT_EQ(RootWorkerBody(&worker), 1);
  EXPECT_EQ(worker.m_nResult, 1);
  ASSERT_FALSE(worker.m_vFoundMoves.m_vecMoves.empty());
  for (const TMove& m : worker.m_vFoundMoves.m_vecMoves)
    EXPECT_TRUE(std::count(expected.begin(), expected.end(), MoveToCoordinates(m))) << MoveToCoordinates(m);
  EXPECT_EQ(root.m_aTimesTaken[0], 0);  // the list was never reached

  for (int threads : {1, 2, 4}) {
    auto fresh = problemlines::ProblemFromLine(line);
    TChessboard* p = fresh->GetStartPosition();
    p->m_shPliesLeft = static_cast<uint16_t>(2 * line.m_nMoves - 1);
    p->m_nHeur = SH_SINGLEQUEENMATE;
    fresh->m_pfnMoveReport = CountReport;
    g_Reports.clear();
    const TRun all = SolveThreaded(*fresh, threads, SolveAll);
    EXPECT_EQ(all.keys, expected) << threads << " threads";
    EXPECT_EQ(all.result, 1);
    // Each key reported once, whichever worker or pass found it.
    EXPECT_EQ(g_Reports.size(), expected.size()) << threads << " threads";
    for (const auto& [text, count] : g_Reports) EXPECT_EQ(count, 1) << text << " " << threads << " threads";
  }
}

TEST(RootWorkerTest, SmallestCompletedTakesCountsOpenMovesOnly) {
  auto problem = problemlines::ProblemFromLine({1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2});
  TMultithreadedRootChessboard root(*problem->GetStartPosition(), 2, 0);
  EXPECT_EQ(GetSmallestCompletedTakes(&root), 255);
  root.m_aMoveResult = {RootMoveOpen, RootMoveUndecided, RootMoveKey, RootMoveRefuted};
  root.m_aTimesTaken = {2, 1, 0, 0};
  root.m_aWorkersOnMove = {1, 0, 0, 0};
  EXPECT_EQ(GetSmallestCompletedTakes(&root), 1);  // 2 - 1 worker, then 1 with none on it
  root.m_aWorkersOnMove = {0, 1, 0, 0};
  EXPECT_EQ(GetSmallestCompletedTakes(&root), 0);
  root.m_aMoveResult = {RootMoveKey, RootMoveRefuted, RootMoveKey, RootMoveRefuted};
  EXPECT_EQ(GetSmallestCompletedTakes(&root), 255);
}

TEST(RootWorkerTest, MobileBlackUnitsHaveALegalMove) {
  struct TCase {
    const char* fen;
    int plies;
    int mobile;
  } cases[] = {
      {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 3, 2},   // king pinned in: bishop b8 and pawn a7 move
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 3, 1},       // the bare king
      {"k7/P7/1K6/8/8/8/8/8 w - - 0 1", 3, 0},       // stalemated king
  };
  for (const TCase& c : cases) {
    auto problem = problemlines::ProblemFromLine({1, c.fen, (c.plies + 1) / 2});
    TSquareSet units;
    EXPECT_EQ(ListMobileBlackUnits(problem->GetStartPosition(), &units), c.mobile) << c.fen;
    EXPECT_EQ(units.m_nCount, c.mobile) << c.fen;
  }
}

}  // namespace
