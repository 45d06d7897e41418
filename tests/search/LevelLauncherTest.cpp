// The multithreading-level launcher with injected worker bodies: worker counts and numbers,
// the shared list, mates that stop the siblings, stop forwarding, give-up paths, unwinds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/StackThread.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/control/LevelLauncher.h"
#include "tests/search/SearchRoots.h"

namespace {

// What the injected worker bodies do and record.
struct TProbe {
  std::atomic<int> entries{0};
  std::mutex lock;
  std::vector<int> taken;                 // indexes handed out
  std::set<int16_t> stoppedWorkers;       // workers that saw a stop aimed at their own number
  std::vector<TFfmParams> params;
  std::atomic<int16_t> mateWorkerIndex{-1};
} g_Probe;

void ResetProbe() {
  g_Probe.entries = 0;
  g_Probe.taken.clear();
  g_Probe.stoppedWorkers.clear();
  g_Probe.params.clear();
  g_Probe.mateWorkerIndex = -1;
}

TSolveControlState* Control(const TLevelThreadContext& c) { return SolveControlStateOf(c.m_pPosition->m_pProblem); }

// Waits (bounded) until a stop concerns the worker; true when one did.
bool WaitForStop(const TLevelThreadContext& c) {
  TSolveControlState* control = Control(c);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    const int16_t target = control->Target();
    if (control->State() == ControlStopRequested && (target == -1 || target == c.m_shWorkerNumber)) {
      if (target == c.m_shWorkerNumber) {
        std::lock_guard<std::mutex> guard(g_Probe.lock);
        g_Probe.stoppedWorkers.insert(c.m_shWorkerNumber);
      }
      return true;
    }
    platform::YieldThread();
  }
  return false;
}

void Enter(const TLevelThreadContext& c) {
  ++g_Probe.entries;
  std::lock_guard<std::mutex> guard(g_Probe.lock);
  g_Probe.params.push_back(c.m_Params);
}

// Takes every index it can and finds nothing.
uint8_t TakeAll(const TLevelThreadContext& c) {
  Enter(c);
  for (uint8_t i; (i = c.m_pSharedMoves->TakeNextMove()) < c.m_pSharedMoves->m_nCount;) {
    std::lock_guard<std::mutex> guard(g_Probe.lock);
    g_Probe.taken.push_back(i);
  }
  return 0;
}

// The worker that gets index 0 mates at once; the others wait for their stop.
uint8_t FirstMates(const TLevelThreadContext& c) {
  Enter(c);
  const uint8_t i = c.m_pSharedMoves->TakeNextMove();
  if (i == 0) return 1;
  WaitForStop(c);
  return 0;
}

// Every worker waits for a stop.
uint8_t WaitsForStop(const TLevelThreadContext& c) {
  Enter(c);
  WaitForStop(c);
  return 0;
}

// The worker with index 0 leaves by an unwind aimed at the node's ply (its own plies + 0).
uint8_t FirstUnwinds(const TLevelThreadContext& c) {
  Enter(c);
  if (c.m_pSharedMoves->TakeNextMove() == 0) throw TUnwindToPly{static_cast<int16_t>(c.m_pPosition->m_shPliesLeft), 1};
  WaitForStop(c);
  return 0;
}

// Every worker leaves by an unwind aimed below the node.
uint8_t UnwindsBelow(const TLevelThreadContext& c) {
  Enter(c);
  throw TUnwindToPly{static_cast<int16_t>(c.m_pPosition->m_shPliesLeft - 2), 1};
}

struct TLevelFixture : ::testing::Test {
  searchtest::Root root = searchtest::MakeRoot("6k1/8/6K1/8/8/8/8/R7 w - -", 6);
  TChessboard* node = nullptr;
  TSolveControlState* control = nullptr;
  TMove moves[MaxMoves] = {};

  void SetUp() override {
    ResetProbe();
    TSolverWorkArea* area = root->board.m_pWorkArea;
    root->board.m_shPliesAtRoot = root->board.m_shPliesLeft;
    const uint16_t plies = static_cast<uint16_t>(root->board.m_shPliesLeft - 2);
    node = &area->m_pBoardStack[plies + 1];
    *node = root->board;
    node->m_shPliesLeft = plies;
    node->m_pParent = &root->board;
    control = SolveControlStateOf(&root->problem);
    control->ResetForRun();
    for (int i = 0; i < MaxMoves; ++i) moves[i] = TMove{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4), 0, 0};
    SetWorkers(4, 0);
  }
  void TearDown() override {
    SetLevelNodeEntry(nullptr);
    platform::FailNextThreadStarts(0);
  }
  void SetWorkers(uint8_t rootThreads, int16_t worker) {
    node->m_pWorkArea->m_nRootThreadCount = rootThreads;
    node->m_pWorkArea->m_shWorkerNumber = worker;
  }
  int Launch(uint8_t count, TLevelNodeEntry entry, TFfmParams params = {3, 1, 0, 1, 0, 11}) {
    SetLevelNodeEntry(entry);
    const int64_t running = g_nRunningSearchThreads.load();
    const int result = LaunchMultithreadingLevel(node, count, moves, params);
    EXPECT_EQ(g_nRunningSearchThreads.load(), running);
    return result;
  }
};

TEST_F(TLevelFixture, SharedListHandsEachIndexOutOnce) {
  TSharedMoveList list;
  list.m_nCount = 3;
  EXPECT_EQ(list.TakeNextMove(), 0);
  EXPECT_EQ(list.TakeNextMove(), 1);
  EXPECT_EQ(list.TakeNextMove(), 2);
  EXPECT_EQ(list.TakeNextMove(), 3);
  EXPECT_EQ(list.TakeNextMove(), 3);

  // 248 moves shared by four workers: every index exactly once.
  EXPECT_EQ(Launch(MaxMoves, TakeAll), 0);
  std::vector<int> taken = g_Probe.taken;
  std::sort(taken.begin(), taken.end());
  ASSERT_EQ(taken.size(), static_cast<size_t>(MaxMoves));
  for (int i = 0; i < MaxMoves; ++i) EXPECT_EQ(taken[static_cast<size_t>(i)], i);
  EXPECT_EQ(g_Probe.entries.load(), 4);
  for (const TFfmParams& p : g_Probe.params) EXPECT_EQ(p, (TFfmParams{3, 1, 0, 1, 0, 11}));
}

TEST_F(TLevelFixture, NothingStartsWithoutCandidatesOrUnderAPendingStop) {
  EXPECT_EQ(Launch(0, TakeAll), 0);
  EXPECT_EQ(g_Probe.entries.load(), 0);
  for (int16_t target : {int16_t{-1}, int16_t{0}}) {
    control->ResetForRun();
    control->RaiseControlState(ControlStopRequested, target);
    EXPECT_EQ(Launch(5, TakeAll), 0) << target;
    EXPECT_EQ(g_Probe.entries.load(), 0) << target;
  }
  // A stop aimed at another worker does not concern the node.
  control->ResetForRun();
  control->RaiseControlState(ControlStopRequested, 77);
  EXPECT_EQ(Launch(2, TakeAll), 0);
  EXPECT_EQ(g_Probe.entries.load(), 2);
}

TEST_F(TLevelFixture, WorkerCountFollowsCandidatesAndRootThreads) {
  // One candidate, eight root threads: one worker. Five candidates: four workers.
  struct TRow {
    uint8_t rootThreads, count;
    int workers;
  } rows[] = {{8, 1, 1}, {4, 5, 4}, {1, 9, 1}, {100, 100, 64}};
  for (const TRow& row : rows) {
    ResetProbe();
    SetWorkers(row.rootThreads, 0);
    EXPECT_EQ(Launch(row.count, TakeAll), 0);
    EXPECT_EQ(g_Probe.entries.load(), row.workers) << int(row.rootThreads) << " " << int(row.count);
  }
}

TEST_F(TLevelFixture, WorkerNumbersMustStayWithin32767) {
  // One move below the root the first number is rootThreads * (1 + worker).
  SetWorkers(4, 8190);  // 32764 .. 32767
  EXPECT_EQ(Launch(4, TakeAll), 0);
  EXPECT_EQ(g_Probe.entries.load(), 4);
  EXPECT_EQ(control->ParentWorkerNumber(32767), 8190);
  ResetProbe();
  SetWorkers(3, 10921);  // 32766 .. 32768
  EXPECT_EQ(Launch(3, TakeAll), -128);
  EXPECT_EQ(g_Probe.entries.load(), 0);
}

TEST_F(TLevelFixture, AMateStopsTheSiblingsOneByOne) {
  EXPECT_EQ(Launch(8, FirstMates), 1);
  EXPECT_EQ(g_Probe.entries.load(), 4);
  // Every sibling still running got a stop aimed at its own number; the state is free again.
  EXPECT_EQ(g_Probe.stoppedWorkers.size(), 3u);
  EXPECT_EQ(control->State(), ControlRunning);
}

TEST_F(TLevelFixture, AnAncestorsStopIsInForceAgainAfterTheSiblingsStopped) {
  // The node (worker 5) descends from worker 2, whose stop is pending... for the node's
  // ancestor, not the node: the level still runs, and afterwards the ancestor's request stands.
  SetWorkers(2, 5);
  control->SetParentWorkerNumber(2, 5);
  control->RaiseControlState(ControlStopRequested, 2);
  EXPECT_EQ(Launch(4, FirstMates), 1);
  EXPECT_EQ(control->State(), ControlStopRequested);
  EXPECT_EQ(control->Target(), 2);
}

TEST_F(TLevelFixture, AStopForTheNodeIsPassedToEveryWorker) {
  std::thread stopper([&] {
    while (g_Probe.entries.load() < 4) platform::YieldThread();
    control->RaiseControlState(ControlStopRequested, 0);
  });
  EXPECT_EQ(Launch(8, WaitsForStop), 0);
  stopper.join();
  EXPECT_EQ(g_Probe.stoppedWorkers.size(), 4u);
  EXPECT_EQ(control->State(), ControlStopRequested);
  EXPECT_EQ(control->Target(), 0);
}

TEST_F(TLevelFixture, AFailedThreadStartGivesUpWithNothingLeft) {
  // The fourth start fails: the three started workers quit without searching.
  platform::FailNextThreadStarts(1, 3);
  EXPECT_EQ(Launch(8, TakeAll), -128);
  EXPECT_EQ(g_Probe.entries.load(), 0);
  platform::FailNextThreadStarts(1, 0);
  EXPECT_EQ(Launch(8, TakeAll), -128);
  EXPECT_EQ(g_Probe.entries.load(), 0);
  // The next level runs normally.
  EXPECT_EQ(Launch(8, TakeAll), 0);
  EXPECT_EQ(g_Probe.entries.load(), 4);
}

TEST_F(TLevelFixture, AnUnwindReachingTheNodeIsThrownOnAfterTheSiblingsStopped) {
  // Not a mate: the level ends, the siblings stop, and the unwind goes on to its ply.
  SetLevelNodeEntry(FirstUnwinds);
  try {
    LaunchMultithreadingLevel(node, 8, moves, {3, 1, 0, 1, 0, 11});
    ADD_FAILURE() << "no unwind";
  } catch (const TUnwindToPly& unwind) {
    EXPECT_EQ(unwind.m_shTarget, static_cast<int16_t>(node->m_shPliesLeft));
    EXPECT_EQ(unwind.m_nCode, 1);
  }
  EXPECT_EQ(g_Probe.entries.load(), 4);
  EXPECT_EQ(g_Probe.stoppedWorkers.size(), 3u);
  EXPECT_EQ(control->State(), ControlRunning);
  ResetProbe();
  // Unwinds aimed below the node are the workers' own business.
  EXPECT_EQ(Launch(8, UnwindsBelow), 0);
  EXPECT_EQ(g_Probe.entries.load(), 4);
}

}  // namespace
