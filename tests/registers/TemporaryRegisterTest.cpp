#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "registers/RegisterTestBoards.h"
#include "problems/WorkArea.h"

using register_test::Board;
using register_test::MakeBoard;

namespace {

constexpr uint32_t HeurA = 0x204, ParamsA = 7;
constexpr uint32_t HeurB = 0x10, ParamsB = 0;

class RegisterTest : public ::testing::Test {
 protected:
  void SetUp() override { reg.ResizeBuckets(1024, false); }
  void TearDown() override { SetRegisterAllocationFailureForTesting(0, 0); }

  TRegisterEntry Entry(const Board& b) {
    TRegisterEntry e{};
    EXPECT_TRUE(reg.ReadEntry(b.data(), &e));
    return e;
  }
  TRegisterEntry DoubtfulEntry(uint64_t key, const Board& b) {
    TRegisterEntry e{};
    TAggregatedTemporaryChessboardRegister::TSubregister* sub = reg.FindSubregister(key);
    EXPECT_NE(sub, nullptr);
    if (sub) {
      EXPECT_TRUE(sub->ReadEntry(b.data(), &e));
    }
    return e;
  }
  // Runs fn on another thread; a hang (a lock never released) fails the test run.
  template <class Fn>
  static void WithinSeconds(int seconds, Fn fn) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([fn, done] {
      fn();
      done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
      std::fprintf(stderr, "register operation did not finish: a lock was never released\n");
      std::abort();
    }
  }

  TAggregatedTemporaryChessboardRegister reg;
};

TEST_F(RegisterTest, MainTableUpdateRules) {
  struct Step {
    uint16_t n;
    bool mate;
  };
  const struct Case {
    std::vector<Step> steps;
    uint16_t mate, noMate;
  } cases[] = {
      {{{7, false}, {5, true}}, 5, 3},  // a mate in 5 repairs a no-mate of 7 to 3
      {{{3, false}, {1, true}}, 1, 0},  // a mate in 1 leaves no no-mate
      {{{5, true}, {9, true}}, 5, 0},   // the fewest plies of a mate stay
      {{{5, true}, {3, true}}, 3, 0},
      {{{5, false}, {3, false}}, 0, 5},  // the most plies without mate stay
      {{{9, true}, {5, false}}, 9, 5},
  };
  uint32_t index = 0;
  for (const Case& c : cases) {
    const Board b = MakeBoard(++index);
    for (const Step& s : c.steps) reg.Insert(b.data(), s.n, s.mate);
    const TRegisterEntry e = Entry(b);
    EXPECT_EQ(e.nMovesMate, c.mate) << index;
    EXPECT_EQ(e.nMovesNoMate, c.noMate) << index;
  }
  EXPECT_EQ(reg.GetElementsCount(), index);
}

TEST_F(RegisterTest, InsertTellsWhetherAnEntryWasMade) {
  const Board b = MakeBoard(1);
  EXPECT_TRUE(reg.Insert(b.data(), 5, false));
  EXPECT_FALSE(reg.Insert(b.data(), 7, false));
  EXPECT_EQ(reg.m_nTableElements.load(), 1u);
}

TEST_F(RegisterTest, ProbeAnswers) {
  const Board b = MakeBoard(1);
  reg.Insert(b.data(), 9, true);
  reg.Insert(b.data(), 5, false);
  const uint32_t key = PositionHashKey(b.data());
  const struct {
    uint16_t n;
    uint8_t answer;
  } cases[] = {{3, RegisterNoMate}, {5, RegisterNoMate}, {7, RegisterUndetermined}, {9, RegisterMate}, {11, RegisterMate}};
  for (const auto& c : cases) EXPECT_EQ(reg.ProbeMainTable(c.n, b.data(), key), c.answer) << c.n;
  const Board absent = MakeBoard(2);
  EXPECT_EQ(reg.ProbeMainTable(9, absent.data(), PositionHashKey(absent.data())), RegisterUndetermined);
}

TEST_F(RegisterTest, RestrictedPositionsKeepIncoherentCounts) {
  TChessboard position{};
  const Board b = MakeBoard(1);
  std::memcpy(position.m_aBoard, b.data(), 64);
  position.m_nPass = 2;  // the pass without heuristics
  reg.InsertPosition(&position, 3, true);
  reg.InsertPosition(&position, 9, false);
  TRegisterEntry e = Entry(b);
  EXPECT_EQ(e.nMovesMate, 3);
  EXPECT_EQ(e.nMovesNoMate, 9);
  EXPECT_EQ(reg.Find(5, &position, 0, 0), RegisterNoMate);  // the no-mate test comes first

  position.m_nPass = 1;  // an ordinary position is repaired
  const Board c = MakeBoard(2);
  std::memcpy(position.m_aBoard, c.data(), 64);
  reg.InsertPosition(&position, 3, true);
  reg.InsertPosition(&position, 9, false);
  e = Entry(c);
  EXPECT_EQ(e.nMovesMate, 3);
  EXPECT_EQ(e.nMovesNoMate, 1);
}

TEST_F(RegisterTest, EveryRestrictionIsRecognised) {
  TChessProblem problem;
  TChessboard position{};
  position.m_nPass = 1;
  position.m_pProblem = &problem;
  struct Case {
    const char* name;
    void (*apply)(TChessboard&, TChessProblem&);
  } cases[] = {
      {"pass two", [](TChessboard& p, TChessProblem&) { p.m_nPass = 2; }},
      {"quick mode off", [](TChessboard&, TChessProblem& pr) { pr.m_bQuickModeOff = 1; }},
      {"forced mate", [](TChessboard& p, TChessProblem&) { p.m_nHeur = 0x200; }},
  };
  uint32_t index = 100;
  for (const Case& c : cases) {
    TChessboard copy = position;
    TChessProblem* pr = &problem;
    pr->m_bQuickModeOff = 0;
    c.apply(copy, *pr);
    const Board b = MakeBoard(++index);
    std::memcpy(copy.m_aBoard, b.data(), 64);
    reg.InsertPosition(&copy, 3, true);
    reg.InsertPosition(&copy, 9, false);
    EXPECT_EQ(Entry(b).nMovesNoMate, 9) << c.name;
  }

  // The strictest edge heuristic restricts only with fewer than two white figures.
  TChessboard edge = position;
  TSolverWorkArea workArea(&edge);
  workArea.m_bKeepKingOnTheEdgeOption = 1;
  workArea.m_bKeepKingOnTheEdgeAlmostStrict = 1;
  edge.m_pWorkArea = &workArea;
  edge.m_nHeur = 0x4;
  for (uint8_t rooks : {uint8_t{1}, uint8_t{2}}) {
    edge.m_aCounts[CntWhiteRooks] = rooks;
    const Board b = MakeBoard(++index);
    std::memcpy(edge.m_aBoard, b.data(), 64);
    reg.InsertPosition(&edge, 3, true);
    reg.InsertPosition(&edge, 9, false);
    EXPECT_EQ(Entry(b).nMovesNoMate, rooks == 1 ? 9 : 1) << int(rooks);
  }
}

TEST_F(RegisterTest, ShortCountsCanBeSwitchedOff) {
  reg.SetStoreShortCounts(false);
  const Board three = MakeBoard(1), four = MakeBoard(2);
  EXPECT_FALSE(reg.Insert(three.data(), 3, true));
  EXPECT_TRUE(reg.Insert(four.data(), 4, false));
  EXPECT_EQ(reg.Find(3, three.data(), 0, 0), RegisterUndetermined);
  EXPECT_EQ(reg.Find(3, four.data(), 0, 0), RegisterNoMate);
}

// A count of 0 plies is the "none" mark: storing it would leave an empty entry
// that the bounded sub-register probe reads as "no mate".
TEST_F(RegisterTest, PliesThatCollideWithMarksAreRefused) {
  const Board b = MakeBoard(1);
  for (uint16_t n : {uint16_t{0}, uint16_t{0xFFFF}}) {
    EXPECT_FALSE(reg.Insert(b.data(), n, true)) << n;
    EXPECT_FALSE(reg.Insert(b.data(), n, false)) << n;
    EXPECT_FALSE(reg.InsertWithFlag(n, b.data(), HeurA, ParamsA, false)) << n;
    EXPECT_FALSE(reg.InsertWithFlag(n, b.data(), HeurA, ParamsA, true)) << n;
  }
  EXPECT_EQ(reg.GetElementsCount(), 0u);
  EXPECT_EQ(reg.FindInSubregister(5, 5, b.data(), HeurA, ParamsA), RegisterDoubtful);
  EXPECT_EQ(reg.Find(1, b.data(), HeurA, ParamsA), RegisterUndetermined);
}

TEST_F(RegisterTest, SubregisterKeepsTheLargestCounts) {
  const Board b = MakeBoard(1);
  const uint64_t key = HeuristicsKey(HeurA, ParamsA);
  EXPECT_TRUE(reg.InsertWithFlag(7, b.data(), HeurA, ParamsA, true));
  EXPECT_FALSE(reg.InsertWithFlag(5, b.data(), HeurA, ParamsA, true));
  EXPECT_FALSE(reg.InsertWithFlag(9, b.data(), HeurA, ParamsA, false));
  EXPECT_FALSE(reg.InsertWithFlag(3, b.data(), HeurA, ParamsA, false));
  const TRegisterEntry e = DoubtfulEntry(key, b);
  EXPECT_EQ(e.nMovesNoMate, 7);
  EXPECT_EQ(e.nMovesMate, 9);
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), 1u);
  EXPECT_EQ(reg.GetElementsCount(), 1u);
}

TEST_F(RegisterTest, RoundTripsPerHeuristicsKey) {
  TChessboard position{};
  const Board mate = MakeBoard(1), noMate = MakeBoard(2), doubtful = MakeBoard(3), unknown = MakeBoard(4);
  reg.Insert(mate.data(), 5, true);
  reg.Insert(noMate.data(), 9, false);
  std::memcpy(position.m_aBoard, doubtful.data(), 64);
  reg.Insert(7, &position, HeurA, ParamsA);
  const struct Case {
    const Board* board;
    uint16_t n;
    uint32_t heur, params;
    uint8_t answer;
  } cases[] = {
      {&mate, 7, HeurA, ParamsA, RegisterMate},
      {&mate, 7, HeurB, ParamsB, RegisterMate},
      {&mate, 3, HeurA, ParamsA, RegisterUndetermined},
      {&noMate, 7, HeurA, ParamsA, RegisterNoMate},
      {&noMate, 11, HeurB, ParamsB, RegisterUndetermined},
      {&doubtful, 7, HeurA, ParamsA, RegisterDoubtful},
      {&doubtful, 5, HeurA, ParamsA, RegisterDoubtful},
      {&doubtful, 9, HeurA, ParamsA, RegisterUndetermined},
      {&doubtful, 7, HeurB, ParamsB, RegisterUndetermined},
      {&doubtful, 7, HeurA, ParamsB, RegisterUndetermined},
      {&unknown, 7, HeurA, ParamsA, RegisterUndetermined},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reg.Find(c.n, c.board->data(), c.heur, c.params), c.answer)
        << (c.board - &mate) << " n=" << c.n << " heur=" << c.heur << " params=" << c.params;

  EXPECT_EQ(reg.FindShortestMate(9, mate.data(), HeurA, ParamsA), 5);
  EXPECT_EQ(reg.FindShortestMate(5, mate.data(), HeurA, ParamsA), 5);
  EXPECT_EQ(reg.FindShortestMate(9, noMate.data(), HeurA, ParamsA), 0);
  EXPECT_EQ(reg.FindShortestMate(7, doubtful.data(), HeurA, ParamsA), -1);
  EXPECT_EQ(reg.FindShortestMate(7, unknown.data(), HeurA, ParamsA), -2);
}

TEST_F(RegisterTest, BoundedLookupOffersALongerMate) {
  const Board b = MakeBoard(1);
  reg.Insert(b.data(), 9, true);
  EXPECT_EQ(reg.FindWithBounds(7, 11, b.data(), 0, 0), RegisterLongerMate);
  EXPECT_EQ(reg.FindWithBounds(7, 9, b.data(), 0, 0), RegisterLongerMate);
  EXPECT_EQ(reg.FindWithBounds(7, 7, b.data(), 0, 0), RegisterUndetermined);
  EXPECT_EQ(reg.FindWithBounds(9, 13, b.data(), 0, 0), RegisterMate);
}

TEST_F(RegisterTest, SubregisterProbeWithBounds) {
  const Board doubtful = MakeBoard(1), proven = MakeBoard(2), absent = MakeBoard(3);
  EXPECT_EQ(reg.FindInSubregister(5, 5, doubtful.data(), HeurA, ParamsA), RegisterDoubtful);  // no sub-register
  reg.InsertWithFlag(7, doubtful.data(), HeurA, ParamsA, true);
  reg.InsertWithFlag(9, proven.data(), HeurA, ParamsA, false);
  EXPECT_EQ(reg.FindInSubregister(5, 5, doubtful.data(), HeurA, ParamsA), RegisterNoMate);
  EXPECT_EQ(reg.FindInSubregister(11, 9, proven.data(), HeurA, ParamsA), RegisterMate);
  EXPECT_EQ(reg.FindInSubregister(11, 11, proven.data(), HeurA, ParamsA), RegisterNoMate);
  EXPECT_EQ(reg.FindInSubregister(5, 5, absent.data(), HeurA, ParamsA), RegisterDoubtful);
}

TEST_F(RegisterTest, RegisterWithoutBucketsStoresNothing) {
  TAggregatedTemporaryChessboardRegister unsized;
  const Board b = MakeBoard(1);
  EXPECT_FALSE(unsized.Insert(b.data(), 5, true));
  EXPECT_FALSE(unsized.InsertWithFlag(5, b.data(), HeurA, ParamsA, true));
  EXPECT_EQ(unsized.Find(5, b.data(), HeurA, ParamsA), RegisterUndetermined);
  EXPECT_EQ(unsized.GetElementsCount(), 0u);
}

TEST_F(RegisterTest, ClearModes) {
  const Board b = MakeBoard(1), d = MakeBoard(2);
  reg.Insert(b.data(), 5, true);
  reg.InsertWithFlag(7, d.data(), HeurA, ParamsA, true);

  reg.Clear(-1, true);
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), 0u);
  EXPECT_TRUE(reg.m_Subregisters.empty());
  EXPECT_EQ(reg.Find(5, b.data(), 0, 0), RegisterMate);
  EXPECT_EQ(reg.Find(7, d.data(), HeurA, ParamsA), RegisterUndetermined);

  reg.InsertWithFlag(7, d.data(), HeurA, ParamsA, true);
  reg.Clear(1, true);
  EXPECT_TRUE(reg.m_Table.HasArray());
  EXPECT_EQ(reg.m_nTableElements.load(), 0u);
  EXPECT_EQ(reg.Find(7, d.data(), HeurA, ParamsA), RegisterDoubtful);  // sub-registers stay
  EXPECT_TRUE(reg.Insert(b.data(), 5, true));

  reg.Clear(0, true);
  EXPECT_FALSE(reg.m_Table.HasArray());
  EXPECT_EQ(reg.GetElementsCount(), 0u);
  EXPECT_EQ(reg.GetMemoryUsage(), 0u);
  EXPECT_FALSE(reg.Insert(b.data(), 5, true));
  reg.ResizeBuckets(1024, false);
  EXPECT_TRUE(reg.Insert(b.data(), 5, true));
}

TEST_F(RegisterTest, ResizeWithKeepKeepsEveryEntry) {
  for (uint32_t i = 0; i < 2000; ++i) {
    const Board b = MakeBoard(i);
    reg.Insert(b.data(), static_cast<uint16_t>(2 * (i % 20) + 1), i % 3 == 0);
    reg.InsertWithFlag(41, b.data(), HeurA, ParamsA, true);
  }
  reg.ResizeBuckets(65536, true);
  EXPECT_EQ(reg.m_Table.m_nBucketCount, 65536u);
  EXPECT_EQ(reg.FindSubregister(HeuristicsKey(HeurA, ParamsA))->m_Table.m_nBucketCount, 65536u);
  for (uint32_t i = 0; i < 2000; ++i) {
    const Board b = MakeBoard(i);
    const uint16_t n = static_cast<uint16_t>(2 * (i % 20) + 1);
    ASSERT_EQ(reg.Find(n, b.data(), HeurA, ParamsA), i % 3 == 0 ? RegisterMate : RegisterNoMate) << i;
    ASSERT_EQ(reg.Find(n + 2, b.data(), HeurA, ParamsA), i % 3 == 0 ? RegisterMate : RegisterDoubtful) << i;
  }
}

TEST(RegisterBucketCount, FollowsTheDepthAndTheSize) {
  const struct {
    uint16_t plies;
    uint32_t sizeMB;
    bool searching;
    uint32_t buckets;
  } cases[] = {{14, 100000, false, 16384},   {21, 100000, false, 524288}, {23, 8192, false, 524288},
               {23, 8193, false, 4194304},  {41, 9000, true, 16384},     {22, 100000, false, 524288}};
  for (const auto& c : cases)
    EXPECT_EQ(TemporaryRegisterBucketCount(c.plies, c.sizeMB, c.searching), c.buckets) << c.plies << " " << c.sizeMB;
}

TEST(RegisterLimits, FollowTheSettingsAndThePhysicalMemory) {
  const uint32_t saved = g_nTempRegMemoryLimitMB;
  g_nTempRegMemoryLimitMB = 100;
  TAggregatedTemporaryChessboardRegister small;
  EXPECT_EQ(small.m_nMemoryLimit, 100u * 1048576);
  EXPECT_EQ(small.m_nUsableMemory, static_cast<uint64_t>(100.0 * 1048576 * 0.73));
  EXPECT_EQ(small.m_nMaxElements, small.m_nUsableMemory / 68);

  // A ratio above 100 % cannot give more than the machine has.
  g_nTempRegMemoryLimitMB = TempRegisterMemoryLimitMB(platform::PhysicalMemoryBytes(), 255);
  small.ComputeMemoryLimits();
  EXPECT_EQ(small.m_nMemoryLimit, platform::PhysicalMemoryBytes());
  g_nTempRegMemoryLimitMB = UINT32_MAX;
  small.ComputeMemoryLimits();
  EXPECT_LE(small.m_nMemoryLimit, platform::PhysicalMemoryBytes());
  EXPECT_LE(uint64_t{small.m_nMaxElements} * 68, small.m_nUsableMemory);
  g_nTempRegMemoryLimitMB = saved;
  EXPECT_EQ(TempRegisterMemoryLimitMB(16ull << 30, 20), 3276u);
}

TEST_F(RegisterTest, FullRegisterStoresNoMore) {
  reg.m_nMaxElements = 10;
  // Counts above 255 plies are beyond every clean-up level: nothing can be freed.
  for (uint32_t i = 0; i < 10; ++i) {
    const Board b = MakeBoard(i);
    EXPECT_TRUE(reg.Insert(b.data(), 301, false));
  }
  const uint16_t savedLevel = g_shLastCleanupLevel.load();
  const Board extra = MakeBoard(10);
  reg.m_nLastCleanupTick = 0;
  EXPECT_FALSE(reg.Insert(extra.data(), 301, false));
  EXPECT_FALSE(reg.InsertWithFlag(9, extra.data(), HeurA, ParamsA, true));
  TChessboard position{};
  std::memcpy(position.m_aBoard, extra.data(), 64);
  EXPECT_FALSE(reg.InsertPosition(&position, 301, false));
  EXPECT_EQ(reg.GetElementsCount(), 10u);
  g_shLastCleanupLevel.store(savedLevel);
}

TEST_F(RegisterTest, RegisterWithALimitOfZeroStoresNothing) {
  reg.m_nMaxElements = 0;
  const Board b = MakeBoard(1);
  EXPECT_FALSE(reg.Insert(b.data(), 5, true));
  EXPECT_FALSE(reg.InsertWithFlag(5, b.data(), HeurA, ParamsA, true));
  EXPECT_EQ(reg.GetElementsCount(), 0u);
}

TEST_F(RegisterTest, MemoryLimitBoundsTheStorage) {
  reg.ResizeBuckets(16384, false);  // every board in a bucket of its own
  // Room for 20 blocks below the limit less its margin of 1/64.
  const uint64_t target = reg.GetMemoryUsage() + 20 * sizeof(TRegisterEntryBlock);
  uint64_t limit = target;
  while (limit - limit / 64 < target) ++limit;
  reg.m_nMemoryLimit = limit;
  reg.m_nLastCleanupTick = platform::TickCountMs() + 1000000;  // no clean-up can run
  uint32_t stored = 0;
  for (uint32_t i = 0; i < 1000; ++i) {
    const Board b = MakeBoard(i);
    stored += reg.Insert(b.data(), 301, false);
  }
  EXPECT_EQ(stored, 20u);
  EXPECT_TRUE(reg.IsRegisterFull());
  EXPECT_LE(reg.GetMemoryUsage(), reg.m_nMemoryLimit);
  EXPECT_EQ(reg.GetMemoryUsage(), reg.m_Table.MemoryUsage());
}

class RecordingUi : public platform::UiHook {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, platform::MessageKind) override {
    messages.push_back(caption + "|" + text);
  }
  platform::Answer Ask(const std::string&, const std::string&, bool, platform::Answer a) override { return a; }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }
  std::vector<std::string> messages;
};

TEST_F(RegisterTest, IncoherentRestrictedUpdateIsReportedWhenAsked) {
  RecordingUi ui;
  platform::UiHook* previous = platform::SetUiHook(&ui);
  TChessboard position{};
  std::memset(position.m_aBoard, 0, 64);
  position.m_aBoard[4] = WK;
  position.m_aBoard[60] = BK;
  position.m_aBoard[3] = WQ;
  position.m_nPass = 2;
  reg.InsertPosition(&position, 3, true);
  reg.InsertPosition(&position, 9, false);
  EXPECT_TRUE(ui.messages.empty());  // the setting is off

  g_bCheckTempRegCoherency = 1;
  reg.InsertPosition(&position, 11, false);
  g_bCheckTempRegCoherency = 0;
  platform::SetUiHook(previous);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Error|4k3/8/8/8/8/8/8/3QK3\n\nnMoves=11, bThereIsMate=0\nMovesMate=3, MovesNoMate=11");
}

// An insert whose allocation fails trims the register. The trimming locks every
// bucket in turn, the failed one included, so the insert must have released it.
TEST_F(RegisterTest, FailedInsertTrimsWithoutHoldingItsBucket) {
  const uint16_t savedLevel = g_shLastCleanupLevel.exchange(0);
  for (uint32_t i = 0; i < 10; ++i) {
    const Board b = MakeBoard(i);
    reg.Insert(b.data(), 3, true);
  }
  reg.m_nLastCleanupTick = 0;
  const Board fresh = MakeBoard(1000);
  bool stored = true;
  WithinSeconds(20, [&] {
    SetRegisterAllocationFailureForTesting(0, 1);
    stored = reg.Insert(fresh.data(), 5, true);
  });
  EXPECT_FALSE(stored);
  EXPECT_EQ(reg.GetElementsCount(), 0u);  // the clean-up removed the 3-movers
  EXPECT_TRUE(reg.Insert(fresh.data(), 5, true));

  // The same through a sub-register.
  reg.m_nLastCleanupTick = 0;
  reg.SetStoreShortCounts(true);
  reg.InsertWithFlag(3, MakeBoard(5).data(), HeurA, ParamsA, true);
  reg.InsertWithFlag(5, MakeBoard(6).data(), HeurA, ParamsA, true);
  WithinSeconds(20, [&] {
    SetRegisterAllocationFailureForTesting(0, 1);
    stored = reg.InsertWithFlag(9, MakeBoard(1001).data(), HeurA, ParamsA, true);
  });
  EXPECT_FALSE(stored);
  // The clean-up removed the 5-mover of the main table and the doubtful 3-mover.
  EXPECT_EQ(reg.m_nTableElements.load(), 0u);
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), 1u);
  EXPECT_EQ(reg.Find(5, MakeBoard(6).data(), HeurA, ParamsA), RegisterDoubtful);
  g_shLastCleanupLevel.store(savedLevel);
}

TEST_F(RegisterTest, SwapMovesTheContentsAndTheirOwnership) {
  const Board b = MakeBoard(1), d = MakeBoard(2);
  reg.Insert(b.data(), 5, true);
  reg.InsertWithFlag(7, d.data(), HeurA, ParamsA, true);
  TAggregatedTemporaryChessboardRegister other;
  other.ResizeBuckets(1024, false);
  const uint64_t memory = reg.GetMemoryUsage();

  reg.Swap(other);
  EXPECT_EQ(reg.Find(5, b.data(), 0, 0), RegisterUndetermined);
  EXPECT_EQ(other.Find(5, b.data(), 0, 0), RegisterMate);
  EXPECT_EQ(other.Find(7, d.data(), HeurA, ParamsA), RegisterDoubtful);
  EXPECT_EQ(other.GetMemoryUsage(), memory);
  EXPECT_EQ(other.FindSubregister(HeuristicsKey(HeurA, ParamsA))->m_pOwner, &other);

  // Removal in the moved sub-register is counted by its new owner.
  EXPECT_EQ(other.RemoveNMovers(9), 2u);
  EXPECT_EQ(other.GetElementsCount(), 0u);
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), 0u);

  other.InsertWithFlag(7, d.data(), HeurA, ParamsA, true);
  reg.SwapContents(other);
  EXPECT_EQ(reg.Find(7, d.data(), HeurA, ParamsA), RegisterDoubtful);
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), 1u);
  EXPECT_EQ(reg.FindSubregister(HeuristicsKey(HeurA, ParamsA))->m_pOwner, &reg);
}

TEST_F(RegisterTest, StatisticsCountEntriesByPlies) {
  reg.Insert(MakeBoard(1).data(), 5, true);
  reg.Insert(MakeBoard(2).data(), 5, true);
  reg.Insert(MakeBoard(3).data(), 9, false);
  reg.InsertWithFlag(7, MakeBoard(4).data(), HeurA, ParamsA, true);
  reg.InsertWithFlag(11, MakeBoard(4).data(), HeurA, ParamsA, false);
  const TRegisterStatistics s = reg.GetStatistics();
  EXPECT_EQ(s.m_nElements, 4u);
  EXPECT_EQ(s.m_nBucketCount, 1024u);
  EXPECT_EQ(s.m_mapMate, (std::map<uint16_t, uint64_t>{{5, 2}}));
  EXPECT_EQ(s.m_mapNoMate, (std::map<uint16_t, uint64_t>{{9, 1}}));
  EXPECT_EQ(s.m_mapDoubtful, (std::map<uint16_t, uint64_t>{{7, 1}}));
  EXPECT_EQ(s.m_mapNotDoubtful, (std::map<uint16_t, uint64_t>{{11, 1}}));
  EXPECT_GE(s.m_nCapacity, 8u * 4);
}

}  // namespace
