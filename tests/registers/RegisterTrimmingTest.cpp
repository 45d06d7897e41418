#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/SpinLock.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "registers/RegisterTestBoards.h"

using register_test::MakeBoard;

namespace {

constexpr uint32_t HeurA = 0x204, ParamsA = 7;

class RegisterTrimmingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_nSavedLevel = g_shLastCleanupLevel.exchange(0);
    reg.ResizeBuckets(1024, false);
    reg.m_nLastCleanupTick = 0;
  }
  void TearDown() override { g_shLastCleanupLevel.store(m_nSavedLevel); }

  // count entries of the main table with no-mate counts of the given plies.
  void AddNoMates(uint32_t first, uint32_t count, uint16_t plies) {
    for (uint32_t i = first; i < first + count; ++i) ASSERT_TRUE(reg.Insert(MakeBoard(i).data(), plies, false));
  }
  uint16_t CountWithPlies(uint32_t first, uint32_t count) {
    uint16_t found = 0;
    for (uint32_t i = first; i < first + count; ++i) {
      TRegisterEntry e;
      found += reg.ReadEntry(MakeBoard(i).data(), &e);
    }
    return found;
  }

  uint16_t m_nSavedLevel = 0;
  TAggregatedTemporaryChessboardRegister reg;
};

TEST_F(RegisterTrimmingTest, StartsAtTheLastLevelLessTwo) {
  const struct {
    uint16_t lastLevel;
    uint16_t keptFrom;  // plies of the first level that survives
    uint16_t newLevel;
  } cases[] = {{0, 6, 5}, {9, 8, 7}};
  for (const auto& c : cases) {
    TAggregatedTemporaryChessboardRegister r;
    r.ResizeBuckets(1024, false);
    r.m_nLastCleanupTick = 0;
    r.m_nMaxElements = 1000;
    for (uint16_t plies = 5; plies <= 9; ++plies)
      for (uint32_t i = 0; i < 200; ++i) r.Insert(MakeBoard(plies * 1000 + i).data(), plies, false);
    ASSERT_EQ(r.GetElementsCount(), 1000u);
    g_shLastCleanupLevel.store(c.lastLevel);
    EXPECT_TRUE(r.EmptySomeDataWhenRegisterFull(false));
    EXPECT_EQ(g_shLastCleanupLevel.load(), c.newLevel);
    for (uint16_t plies = 5; plies <= 9; ++plies) {
      TRegisterEntry e;
      EXPECT_EQ(r.ReadEntry(MakeBoard(plies * 1000).data(), &e), plies >= c.keptFrom) << c.lastLevel << " " << plies;
    }
    EXPECT_EQ(r.GetElementsCount(), 200u * (10 - c.keptFrom));
  }
}

TEST_F(RegisterTrimmingTest, SecondCallWithin64MsDoesNothing) {
  reg.m_nMaxElements = 100;
  AddNoMates(0, 100, 5);
  EXPECT_TRUE(reg.EmptySomeDataWhenRegisterFull(false));
  EXPECT_EQ(reg.GetElementsCount(), 0u);
  AddNoMates(100, 100, 5);
  reg.m_nLastCleanupTick = platform::TickCountMs();
  EXPECT_TRUE(reg.EmptySomeDataWhenRegisterFull(false));
  EXPECT_EQ(reg.GetElementsCount(), 100u);
}

TEST_F(RegisterTrimmingTest, MemoryPressureWithAQuarterFreeRemovesNothing) {
  reg.m_nMaxElements = 1000;
  AddNoMates(0, 700, 5);
  EXPECT_TRUE(reg.EmptySomeDataWhenRegisterFull(true));
  EXPECT_EQ(reg.GetElementsCount(), 700u);
}

TEST_F(RegisterTrimmingTest, UnusedDoubtfulEntriesGoFirst) {
  reg.m_nMaxElements = 5100;
  for (uint32_t i = 0; i < 5000; ++i) reg.InsertWithFlag(9, MakeBoard(i).data(), HeurA, ParamsA, true);
  AddNoMates(10000, 100, 5);
  reg.AddDoubtful(HeurA, ParamsA);
  EXPECT_EQ(reg.RemoveDoubtful(HeurA, ParamsA), 0u);  // the last use ends; the key is now unused
  ASSERT_EQ(reg.GetElementsCount(), 5100u);
  EXPECT_TRUE(reg.EmptySomeDataWhenRegisterFull(false));
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), 0u);
  EXPECT_EQ(CountWithPlies(10000, 100), 100u);  // no n-mover was removed
  EXPECT_TRUE(reg.StoresShortCounts());
  // The emptied sub-register stays for the next pass.
  ASSERT_NE(reg.FindSubregister(HeuristicsKey(HeurA, ParamsA)), nullptr);
  EXPECT_TRUE(reg.InsertWithFlag(9, MakeBoard(1).data(), HeurA, ParamsA, true));
}

TEST_F(RegisterTrimmingTest, FewThreeMoversSwitchShortCountsOff) {
  reg.m_nMaxElements = 300;
  reg.InsertWithFlag(7, MakeBoard(1000).data(), HeurA, ParamsA, true);  // creates the sub-register
  reg.AddDoubtful(HeurA, ParamsA);                                      // which stays in use
  AddNoMates(0, 50, 3);
  AddNoMates(100, 249, 7);
  ASSERT_EQ(reg.GetElementsCount(), 300u);
  EXPECT_TRUE(reg.EmptySomeDataWhenRegisterFull(false));
  EXPECT_EQ(CountWithPlies(0, 50), 0u);
  EXPECT_FALSE(reg.StoresShortCounts());
  EXPECT_FALSE(reg.FindSubregister(HeuristicsKey(HeurA, ParamsA))->StoresShortCounts());
  EXPECT_FALSE(reg.Insert(MakeBoard(2000).data(), 3, true));
  EXPECT_FALSE(reg.InsertWithFlag(3, MakeBoard(2000).data(), HeurA, ParamsA, true));
  EXPECT_TRUE(reg.Insert(MakeBoard(2001).data(), 4, true));
  // Emptying the register stores short counts again.
  reg.Clear(1, true);
  EXPECT_TRUE(reg.Insert(MakeBoard(2000).data(), 3, true));
}

TEST_F(RegisterTrimmingTest, RemoveDoubtfulCountsUses) {
  reg.InsertWithFlag(7, MakeBoard(1).data(), HeurA, ParamsA, true);
  reg.AddDoubtful(HeurA, ParamsA);
  reg.AddDoubtful(HeurA, ParamsA);
  EXPECT_EQ(reg.RemoveDoubtful(HeurA, ParamsA), 0u);
  EXPECT_EQ(reg.m_DoubtfulUseCounts[HeuristicsKey(HeurA, ParamsA)], 1);
  EXPECT_EQ(reg.Find(7, MakeBoard(1).data(), HeurA, ParamsA), RegisterDoubtful);
  EXPECT_EQ(reg.RemoveDoubtful(HeurA, ParamsA), 0u);
  EXPECT_EQ(reg.RemoveDoubtful(HeurA, ParamsA), 1u);  // unused now: its entries go
  EXPECT_EQ(reg.Find(7, MakeBoard(1).data(), HeurA, ParamsA), RegisterUndetermined);
  EXPECT_EQ(reg.GetElementsCount(), 0u);
  EXPECT_EQ(reg.RemoveUnusedDoubtful(), 0u);
}

TEST_F(RegisterTrimmingTest, RemoveNMoversBoundsPerTable) {
  const uint64_t key = HeuristicsKey(HeurA, ParamsA);
  reg.Insert(MakeBoard(1).data(), 5, true);    // M 5
  reg.Insert(MakeBoard(2).data(), 7, false);   // N 7
  reg.InsertWithFlag(5, MakeBoard(3).data(), HeurA, ParamsA, false);
  reg.InsertWithFlag(3, MakeBoard(3).data(), HeurA, ParamsA, true);  // not doubtful 5, doubtful 3
  reg.InsertWithFlag(5, MakeBoard(4).data(), HeurA, ParamsA, false);
  reg.InsertWithFlag(4, MakeBoard(4).data(), HeurA, ParamsA, true);  // not doubtful 5, doubtful 4
  EXPECT_EQ(reg.RemoveNMovers(5), 2u);
  TRegisterEntry e;
  EXPECT_FALSE(reg.ReadEntry(MakeBoard(1).data(), &e));
  EXPECT_TRUE(reg.ReadEntry(MakeBoard(2).data(), &e));
  EXPECT_FALSE(reg.FindSubregister(key)->ReadEntry(MakeBoard(3).data(), &e));
  EXPECT_TRUE(reg.FindSubregister(key)->ReadEntry(MakeBoard(4).data(), &e));
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), 1u);
  EXPECT_EQ(reg.GetElementsCount(), 2u);
}

TEST_F(RegisterTrimmingTest, AStoppedProblemEndsTheRemoval) {
  TChessProblem problem;
  problem.m_SolveControlState.m_nControlState = ControlStopRequested;
  problem.m_SolveControlState.m_shControlTarget = -1;
  reg.m_pProblem = &problem;
  reg.m_nMaxElements = 100;
  AddNoMates(0, 100, 5);
  EXPECT_TRUE(reg.EmptySomeDataWhenRegisterFull(false));
  EXPECT_EQ(reg.GetElementsCount(), 100u);

  problem.m_SolveControlState.m_shControlTarget = 2;  // a stop aimed at one worker does not count
  reg.m_nLastCleanupTick = 0;
  EXPECT_TRUE(reg.EmptySomeDataWhenRegisterFull(false));
  EXPECT_EQ(reg.GetElementsCount(), 0u);
}

TEST_F(RegisterTrimmingTest, AutoSaveIsDueAfterTheConfiguredMinutes) {
  const uint32_t savedMinutes = g_nAutoSaveMinutes;
  g_nAutoSaveMinutes = 1;
  TChessProblem problem;
  reg.m_pProblem = &problem;
  reg.m_nMaxElements = 100;
  // The auto-save writes its files under the current directory: a scratch one.
  const std::filesystem::path cwd = std::filesystem::current_path();
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("tavrel_trim_autosave_" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  std::filesystem::current_path(scratch);
  // Times relative to a fixed start, whatever the machine's uptime.
  const uint64_t start = uint64_t{1} << 40;
  problem.m_nCreatedTicks = start;
  reg.AutoSaveIfDue(start + 61000);
  EXPECT_EQ(problem.m_nCreatedTicks, start);  // not solving

  problem.m_bSolvingInProgress = 1;
  reg.AutoSaveIfDue(start + 60000);
  EXPECT_EQ(problem.m_nCreatedTicks, start);  // a full period is not yet more than one
  reg.AutoSaveIfDue(start + 60001);
  EXPECT_EQ(problem.m_nCreatedTicks, start + 60001);  // the next one is due a full period later
  reg.AutoSaveIfDue(start + 120001);
  EXPECT_EQ(problem.m_nCreatedTicks, start + 60001);

  // A clean-up asks with the current tick. The ticks are compared as the function does,
  // modulo 2^64, so a short uptime only wraps the stored tick.
  const uint64_t old = platform::TickCountMs() - 61000;
  problem.m_nCreatedTicks = old;
  problem.m_bSolvingInProgress = 0;
  reg.EmptySomeDataWhenRegisterFull(false);
  EXPECT_EQ(problem.m_nCreatedTicks, old);  // not solving

  problem.m_bSolvingInProgress = 1;
  reg.m_nLastCleanupTick = 0;
  reg.EmptySomeDataWhenRegisterFull(false);
  EXPECT_GE(problem.m_nCreatedTicks - old, 61000u);  // saved at the clean-up's tick
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::exists(scratch / "SavedTmpRegisterData" / "AutoSave.tmpReg"));
  std::filesystem::remove_all(scratch);
  g_nAutoSaveMinutes = savedMinutes;
}

// One clean-up at a time in the whole process: a second one returns at once.
TEST_F(RegisterTrimmingTest, ACleanUpRunningElsewhereIsNotAwaited) {
  TChessProblem problem;
  reg.m_pProblem = &problem;
  reg.m_nMaxElements = 100;
  AddNoMates(0, 100, 5);
  // The first clean-up waits for the problem's control spin byte, which this
  // thread holds, inside its removal loop.
  problem.m_SolveControlState.LockControlState();
  std::thread first([this] { reg.EmptySomeDataWhenRegisterFull(false); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!IsRegisterCleanupRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(IsRegisterCleanupRunning());

  TAggregatedTemporaryChessboardRegister other;
  other.ResizeBuckets(1024, false);
  other.m_nLastCleanupTick = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(other.EmptySomeDataWhenRegisterFull(false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  problem.m_SolveControlState.UnlockControlState();
  first.join();
  EXPECT_FALSE(IsRegisterCleanupRunning());
  other.m_nLastCleanupTick = 0;
  EXPECT_TRUE(other.EmptySomeDataWhenRegisterFull(false));
}

}  // namespace
