#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "board/Chessboard.h"
#include "problems/Problem.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "problems/SearchGlobals.h"
#include "search/Unwind.h"
#include "problems/WorkArea.h"

namespace {

using namespace std::chrono_literals;

// A problem and one search position of a thread with a given worker number.
struct TSearchThread {
  explicit TSearchThread(TChessProblem* problem, int16_t worker = 0, uint16_t pliesAtRoot = 9, uint16_t pliesLeft = 9) {
    InitChessboard(&board, true);
    board.m_pProblem = problem;
    board.m_shPliesAtRoot = pliesAtRoot;
    board.m_shPliesLeft = pliesLeft;
    board.m_pWorkArea->m_shWorkerNumber = worker;
  }
  ~TSearchThread() { ReleaseBoardStack(&board); }
  TSolverWorkArea& Area() { return *board.m_pWorkArea; }
  TChessboard board;
};

class RunControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control = SolveControlStateOf(problem.get());
    ASSERT_NE(control, nullptr);
    control->ResetForRun();
  }
  std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();
  TSolveControlState* control = nullptr;
};

void SetState(TSolveControlState* c, uint8_t state, int16_t target) {
  TControlStateLock lock(c);
  c->m_nControlState = state;
  c->m_shControlTarget = target;
}

TEST(SolveControlStateTest, StateOperationsFollowTheirRules) {
  struct Case {
    const char* what;
    uint8_t state;
    int16_t target;
    int op;  // 0 raise, 1 clear, 2 set unless stopping
    uint8_t argState;
    int16_t argTarget;
    uint8_t result;
    uint8_t newState;
    int16_t newTarget;
  };
  const Case cases[] = {
      {"worker stop cannot replace stop of all", 3, -1, 0, 3, 5, 0, 3, -1},
      {"same worker stop is already so", 3, 5, 0, 3, 5, 255, 3, 5},
      {"stop raises a pause", 1, -1, 0, 3, 5, 1, 3, 5},
      {"stop of all widens a worker stop", 3, 5, 0, 3, -1, 1, 3, -1},
      {"a second worker stop is refused", 3, 5, 0, 3, 6, 0, 3, 5},
      {"a state never falls", 3, 5, 0, 1, -1, 0, 3, 5},
      {"clear by any thread keeps the target", 3, 7, 1, 0, -1, 1, 0, 7},
      {"clear of another worker's stop is refused", 3, 7, 1, 0, 3, 0, 3, 7},
      {"clear by the stopped worker", 3, 3, 1, 0, 3, 1, 0, 3},
      {"clear never ends a stop of all", 3, -1, 1, 0, -1, 0, 3, -1},
      {"clear ends a pause", 1, -1, 1, 0, -1, 1, 0, -1},
      {"set refused while stopping", 3, -1, 2, 1, -1, 0, 3, -1},
      {"set ends a one-shot request", 2, 4, 2, 1, -1, 1, 1, -1},
  };
  for (const Case& c : cases) {
    TSolveControlState control;
    SetState(&control, c.state, c.target);
    uint8_t result = 0;
    if (c.op == 0) result = control.RaiseControlState(c.argState, c.argTarget);
    if (c.op == 1) result = control.ClearStopRequest(c.argTarget);
    if (c.op == 2) result = control.SetControlStateUnlessStopping(c.argState, c.argTarget);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(control.State(), c.newState) << c.what;
    EXPECT_EQ(control.Target(), c.newTarget) << c.what;
  }
}

TEST(SolveControlStateTest, OneShotRequestExpiresAfterItsLifetime) {
  TSolveControlState control;
  SetState(&control, ControlPaused, 4);
  const uint64_t t0 = 50000;
  g_nCopyRequestsServed = g_nCopyRequestsIssued.load();
  const uint64_t ticket = control.PlaceCopyMovesRequest(7, WholeLineRequestLevel, 9, true, t0);
  ASSERT_NE(ticket, 0u);
  EXPECT_EQ(control.State(), ControlCopyMovesRequested);
  EXPECT_EQ(control.Target(), 7);
  EXPECT_EQ(control.m_shRequestDepth, 5);  // the whole line of a #5
  EXPECT_EQ(control.m_nRequestOperation, RequestCopyMoves);
  // While one request is open no second one is made.
  EXPECT_EQ(control.PlaceCopyMovesRequest(7, 3, 9, true, t0), 0u);

  EXPECT_EQ(control.ExpireCopyMovesRequest(t0 + RequestLifetimeMs), 0);
  EXPECT_EQ(control.State(), ControlCopyMovesRequested);
  EXPECT_EQ(control.ExpireCopyMovesRequest(t0 + RequestLifetimeMs + 1), 1);
  EXPECT_EQ(control.State(), ControlPaused);
  EXPECT_EQ(control.Target(), 4);
  EXPECT_EQ(control.ExpireCopyMovesRequest(t0 + 5000), 0);  // nothing pending any more

  // The window takes back the unanswered request once.
  EXPECT_TRUE(control.WithdrawCopyMovesRequest(ticket));
  EXPECT_FALSE(control.WithdrawCopyMovesRequest(ticket));
  EXPECT_EQ(g_nCopyRequestsServed.load(), g_nCopyRequestsIssued.load());
}

TEST(SolveControlStateTest, WindowRequestsNeedTheRightState) {
  TSolveControlState control;
  const TMove move = MakeMove(12, 28);
  EXPECT_FALSE(control.RequestSkipMoves(-1, 3, 9, RequestSkip, 1, move, false, 0));  // not being solved
  SetState(&control, ControlPaused, -1);
  EXPECT_FALSE(control.RequestSkipMoves(-1, 3, 9, RequestSkip, 1, move, true, 0));  // only from Running
  EXPECT_FALSE(control.RequestPause(-1));                                            // paused already
  EXPECT_TRUE(control.ResumeFromPause());
  EXPECT_FALSE(control.ResumeFromPause());
  EXPECT_TRUE(control.RequestSkipMoves(2, 3, 9, RequestShift, 1, move, true, 100));
  EXPECT_EQ(control.State(), ControlCopyMovesRequested);
  EXPECT_EQ(control.m_shSavedState, ControlRunning);
  EXPECT_EQ(control.m_shSavedTarget, -1);
  control.CancelCopyMovesRequest();
  EXPECT_EQ(control.State(), ControlRunning);
  control.RequestStopAll();
  EXPECT_FALSE(control.RequestPause(5));
  EXPECT_EQ(control.EndCopyMovesRequest(ControlRunning, -1), 0);  // no request pending
}

TEST(SolveControlStateTest, ParentTableAndAncestors) {
  TSolveControlState control;
  EXPECT_EQ(control.ParentWorkerNumber(12), -1);
  control.SetParentWorkerNumber(2, 12);
  control.SetParentWorkerNumber(12, 52);
  control.SetParentWorkerNumber(3, -5);  // not recorded
  EXPECT_EQ(control.ParentWorkerNumber(52), 12);
  EXPECT_TRUE(control.IsAncestorWorker(2, 52));
  EXPECT_TRUE(control.IsAncestorWorker(52, 52));
  EXPECT_FALSE(control.IsAncestorWorker(3, 52));
  EXPECT_FALSE(control.IsAncestorWorker(52, 12));
  // A table that loops does not hang the walk.
  control.SetParentWorkerNumber(52, 2);
  EXPECT_FALSE(control.IsAncestorWorker(7, 52));
}

TEST(WorkerNumberingTest, LevelsNumberTheirWorkersInBlocks) {
  EXPECT_EQ(WorkerNumberAtDepth(1, 4, 4, 2), 12);
  EXPECT_EQ(WorkerNumberAtDepth(2, 4, 4, 12), 52);
  EXPECT_EQ(WorkerNumberAtDepth(0, 4, 4, 3), 16);  // no factor below move depth 1
  EXPECT_EQ(WorkerNumberAtDepth(3, 4, 4, 52), 4 * 25 + (52 - 20) * 4);

  TChessProblem problem;
  TSearchThread thread(&problem, 2, 9, 7);  // move depth 1
  thread.Area().m_nRootThreadCount = 4;
  EXPECT_EQ(ComputeWorkerNumberAtDepth(&thread.board, -1, TRunControlProblemInfo{}), 12);
  EXPECT_EQ(ComputeWorkerNumberAtDepth(&thread.board, 3, TRunControlProblemInfo{}), 4 + 2 * 3);
  TRunControlProblemInfo info;
  info.m_nPreviousThreads = 3;  // fewer threads than first-move workers: their count is the width
  EXPECT_EQ(ComputeWorkerNumberAtDepth(&thread.board, -1, info), 4 + 2 * 3);
  info.m_bBruteForce = true;
  EXPECT_EQ(ComputeWorkerNumberAtDepth(&thread.board, -1, info), 4 + 2 * 2);
}

TEST_F(RunControlTest, PauseOfOneWorkerLeavesTheOthersRunning) {
  TSearchThread five(problem.get(), 5), six(problem.get(), 6);
  TMove moves[2] = {MakeMove(1, 2), MakeMove(3, 4)};
  int index = 0;
  ASSERT_TRUE(control->RequestPause(5));
  EXPECT_EQ(RunControlPoll(&six.board, moves, 2, &index, 1), TPollAction::Continue);

  std::atomic<bool> done{false};
  std::thread paused([&] {
    int i = 1;
    EXPECT_EQ(RunControlPoll(&five.board, moves, 2, &i, 1), TPollAction::Continue);
    EXPECT_EQ(i, 1);
    done = true;
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(done.load());
  EXPECT_TRUE(control->ResumeFromPause());
  paused.join();
  EXPECT_TRUE(done.load());
}

TEST_F(RunControlTest, StopAndAbortEndTheNode) {
  TSearchThread thread(problem.get(), 1);
  TMove moves[1] = {MakeMove(1, 2)};
  int index = 0;
  thread.Area().SetPauseState(2);
  EXPECT_EQ(RunControlPoll(&thread.board, moves, 1, &index, 1), TPollAction::ReturnNoMate);
  thread.Area().SetPauseState(0);
  control->RaiseControlState(ControlStopRequested, 4);  // another worker's stop
  EXPECT_EQ(RunControlPoll(&thread.board, moves, 1, &index, 1), TPollAction::Continue);
  control->RequestStopAll();
  EXPECT_EQ(RunControlPoll(&thread.board, moves, 1, &index, 1), TPollAction::ReturnNoMate);
}

TEST_F(RunControlTest, StopOfOwnWorkerUnwindsWithinReach) {
  TSearchThread thread(problem.get(), 3, 301, 101);
  TSolverWorkArea& wa = thread.Area();
  TMove moves[1] = {MakeMove(1, 2)};
  int index = 0;

  wa.m_shUnwindTarget = 299;
  wa.m_nUnwindCode = 1;
  ASSERT_EQ(RequestStopOfWorker(&thread.board, 2), 1);
  EXPECT_EQ(RequestStopOfWorker(&thread.board, 2), 0);  // already so
  EXPECT_EQ(control->State(), ControlStopRequested);
  EXPECT_EQ(control->Target(), 3);
  // 198 plies above: too far for this node, which returns no mate.
  EXPECT_EQ(RunControlPoll(&thread.board, moves, 1, &index, 1), TPollAction::ReturnNoMate);
  EXPECT_EQ(wa.m_nStopReason, 2);

  TChessboard nearer = thread.board;
  nearer.m_shPliesLeft = 181;  // 118 plies below the target: within reach
  TSearchThread other(problem.get(), 4);
  EXPECT_EQ(RunControlPoll(&other.board, moves, 1, &index, 1), TPollAction::Continue);
  try {
    RunControlPoll(&nearer, moves, 1, &index, 1);
    FAIL() << "no unwind";
  } catch (const TUnwindToPly& unwind) {
    EXPECT_EQ(unwind.m_shTarget, 299);
    EXPECT_EQ(unwind.m_nCode, 1);
  }
  EXPECT_EQ(wa.m_nStopReason, 0);
  EXPECT_EQ(wa.m_nUnwindCode, 254);
  EXPECT_EQ(control->State(), ControlRunning);
}

TEST_F(RunControlTest, SecondWorkerStopWaitsForTheFirst) {
  TSearchThread first(problem.get(), 1), second(problem.get(), 2);
  ASSERT_EQ(RequestStopOfWorker(&first.board, 2), 1);
  std::atomic<int> result{-1};
  std::thread waiting([&] { result = RequestStopOfWorker(&second.board, 2); });
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(result.load(), -1);
  EXPECT_EQ(control->Target(), 1);
  ClearOwnStopRequest(&first.board);
  waiting.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_EQ(control->Target(), 2);
  EXPECT_EQ(first.Area().m_nStopReason, 0);
  EXPECT_EQ(second.Area().m_nStopReason, 2);

  // A stop of every thread ends the wait of a worker without success.
  control->RequestStopAll();
  EXPECT_EQ(RequestStopOfWorker(&first.board, 2), 0);
  ClearOwnStopRequest(&second.board);
  EXPECT_EQ(control->State(), ControlStopRequested);  // never lowered by a search thread
}

TEST_F(RunControlTest, CopyRequestNobodyServesIsGoneAfterItsLifetime) {
  TSearchThread thread(problem.get(), 0);
  SetState(control, ControlRunning, 6);
  g_nCopyRequestsServed = g_nCopyRequestsIssued.load();
  const uint64_t now = 1000000;
  ASSERT_NE(control->PlaceCopyMovesRequest(0, 5, 9, true, now), 0u);
  EXPECT_TRUE(PollCopyMovesRequest(&thread.board, now + 10, TRunControlProblemInfo{}));
  EXPECT_FALSE(PollCopyMovesRequest(&thread.board, now + 1001, TRunControlProblemInfo{}));
  EXPECT_EQ(control->State(), ControlRunning);
  EXPECT_EQ(control->Target(), 6);
  g_nCopyRequestsServed = g_nCopyRequestsIssued.load();
}

TEST_F(RunControlTest, RequestForTheNextLevelConcernsItsLauncher) {
  // First-move worker 2 of 4, at move depth 1 of a #5: its level would number 12 to 15.
  TSearchThread thread(problem.get(), 2, 9, 7);
  thread.Area().m_nRootThreadCount = 4;
  TRunControlProblemInfo info;
  info.m_nLevelCount = 2;
  info.m_nPreviousThreads = 4;
  const uint64_t now = platform::TickCountMs();
  ASSERT_TRUE(control->RequestSkipMoves(14, 3, 9, RequestSkip, 1, MakeMove(0, 1), true, now));
  EXPECT_TRUE(PollCopyMovesRequest(&thread.board, now, info));
  TSearchThread outsider(problem.get(), 3, 9, 7);
  outsider.Area().m_nRootThreadCount = 4;
  EXPECT_FALSE(PollCopyMovesRequest(&outsider.board, now, info));  // its block is 16 to 19
  info.m_nLevelCount = 1;
  EXPECT_FALSE(PollCopyMovesRequest(&thread.board, now, info));  // no level at this depth

  // The node has passed the requested level (3 plies) without acting on it.
  info.m_nLevelCount = 2;
  EXPECT_TRUE(EndPassedCopyMovesRequest(&thread.board, now, info));
  EXPECT_EQ(control->State(), ControlRunning);
  EXPECT_EQ(control->Target(), -1);
}

TEST_F(RunControlTest, ServingACopyRequestRestoresTheSavedState) {
  TSearchThread thread(problem.get(), 0);
  g_nCopyRequestsServed = g_nCopyRequestsIssued.load();
  SetState(control, ControlPaused, 3);
  const uint64_t ticket = control->PlaceCopyMovesRequest(0, 5, 9, true, platform::TickCountMs());
  ASSERT_NE(ticket, 0u);
  TMove moves[1] = {MakeMove(1, 2)};
  int index = 0;
  // Worker 0 serves the request; the restored pause is aimed at worker 3, so it goes on.
  EXPECT_EQ(RunControlPoll(&thread.board, moves, 1, &index, 1), TPollAction::Continue);
  EXPECT_GE(g_nCopyRequestsServed.load(), ticket);
  EXPECT_EQ(control->State(), ControlPaused);
  EXPECT_EQ(control->Target(), 3);
}

TEST_F(RunControlTest, WindowCopyRequestIsAnsweredByTheSearch) {
  TSearchThread thread(problem.get(), 0);
  g_nCopyRequestsServed = g_nCopyRequestsIssued.load();
  std::atomic<bool> stop{false};
  std::thread search([&] {
    TMove moves[1] = {MakeMove(1, 2)};
    while (!stop) {
      int index = 0;
      RunControlPoll(&thread.board, moves, 1, &index, 1);
      std::this_thread::yield();
    }
  });
  const uint64_t before = g_nCopyRequestsServed.load();
  EXPECT_TRUE(control->RequestCopyMovesMade(-1, WholeLineRequestLevel, 9, true));
  stop = true;
  search.join();
  EXPECT_EQ(g_nCopyRequestsServed.load(), before + 1);
  EXPECT_EQ(control->State(), ControlRunning);
  EXPECT_FALSE(control->RequestCopyMovesMade(-1, WholeLineRequestLevel, 9, false));
}

TEST_F(RunControlTest, RequestsReorderTheMovesAtTheirLevel) {
  struct Case {
    const char* what;
    uint8_t operation;
    uint8_t count;
    TMove move;
    int startIndex;
    int expectedIndex;
    int expectedOrder[5];
  };
  const TMove m[5] = {MakeMove(0, 1), MakeMove(2, 3), MakeMove(4, 5), MakeMove(6, 7), MakeMove(8, 9)};
  const Case cases[] = {
      {"skip one", RequestSkip, 1, {}, 2, 2, {0, 1, 2, 3, 4}},
      {"skip five stops at the last move", RequestSkip, 5, {}, 2, 4, {0, 1, 2, 3, 4}},
      {"skip three", RequestSkip, 3, {}, 1, 3, {0, 1, 2, 3, 4}},
      {"skip to a later move", RequestSkip, 0, m[3], 1, 3, {0, 1, 2, 3, 4}},
      {"skip to a missing move stays", RequestSkip, 0, MakeMove(60, 61), 1, 1, {0, 1, 2, 3, 4}},
      {"swap with the next", RequestSwap, 1, {}, 2, 1, {0, 2, 1, 3, 4}},
      {"shift to the end", RequestShift, 1, {}, 2, 1, {0, 2, 3, 4, 1}},
      {"nothing searched yet", RequestShift, 1, {}, 0, 0, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    TSearchThread thread(problem.get(), 0, 9, 5);
    control->ResetForRun();
    ASSERT_TRUE(control->RequestSkipMoves(-1, 5, 9, c.operation, c.count, c.move, true, platform::TickCountMs()));
    TMove moves[5];
    for (int i = 0; i < 5; ++i) moves[i] = m[i];
    int index = c.startIndex;
    EXPECT_EQ(RunControlPoll(&thread.board, moves, 5, &index, 1), TPollAction::Continue) << c.what;
    EXPECT_EQ(index, c.expectedIndex) << c.what;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(moves[i].from, m[c.expectedOrder[i]].from) << c.what << " " << i;
    EXPECT_EQ(control->State(), ControlRunning) << c.what;
    if (c.operation != RequestSkip && c.startIndex > 0) {
      EXPECT_EQ(thread.Area().m_apPlyMoveList[5], moves) << c.what;
      EXPECT_EQ(thread.Area().m_aPlyMoveCount[5], 5) << c.what;
    }
  }
}

TEST_F(RunControlTest, NodesBelowTheRequestedLevelReturn) {
  ASSERT_TRUE(control->RequestSkipMoves(-1, 7, 9, RequestSkip, 1, {}, true, platform::TickCountMs()));
  TMove moves[1] = {MakeMove(1, 2)};
  int index = 0;
  TSearchThread oneBelow(problem.get(), 0, 9, 6), deeper(problem.get(), 0, 9, 3);
  EXPECT_EQ(RunControlPoll(&oneBelow.board, moves, 1, &index, 1), TPollAction::ReturnMate);
  EXPECT_EQ(RunControlPoll(&deeper.board, moves, 1, &index, 1), TPollAction::ReturnNoMate);
  EXPECT_EQ(control->State(), ControlCopyMovesRequested);
}

// Many pollers against a window that pauses, resumes, requests and stops.
TEST_F(RunControlTest, ConcurrentPollersAndWindow) {
  constexpr int Threads = 4;
  std::vector<std::unique_ptr<TSearchThread>> threads;
  for (int i = 0; i < Threads; ++i) threads.push_back(std::make_unique<TSearchThread>(problem.get(), i));
  std::atomic<int> finished{0};
  std::vector<std::thread> pollers;
  for (int i = 0; i < Threads; ++i)
    pollers.emplace_back([&, i] {
      TMove moves[3] = {MakeMove(1, 2), MakeMove(3, 4), MakeMove(5, 6)};
      for (;;) {
        int index = 1;
        if (RunControlPoll(&threads[i]->board, moves, 3, &index, 1) != TPollAction::Continue) break;
        if (index == 2) {  // a skip request: put the list back
          moves[0] = MakeMove(1, 2);
          moves[1] = MakeMove(3, 4);
          moves[2] = MakeMove(5, 6);
        }
      }
      ++finished;
    });
  for (int round = 0; round < 20; ++round) {
    control->RequestPause(static_cast<int16_t>(round % Threads));
    std::this_thread::sleep_for(1ms);
    control->ResumeFromPause();
    control->RequestSkipMoves(-1, 9, 9, RequestSkip, 2, {}, true, platform::TickCountMs());
    std::this_thread::sleep_for(1ms);
    control->ExpireCopyMovesRequest(platform::TickCountMs() + 2000);
  }
  control->RequestStopAll();
  for (auto& t : pollers) t.join();
  EXPECT_EQ(finished.load(), Threads);
}

}  // namespace
