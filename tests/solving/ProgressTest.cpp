// Progress values: the memory and elapsed-time texts and the 500 ms throttle of the reports.
#include <gtest/gtest.h>

#include "bench/ProblemLines.h"
#include "problems/WorkArea.h"
#include "solving/Progress.h"
#include "solving/RunningProblems.h"

namespace {

uint64_t g_nFakeNow = 0;
uint64_t FakeClock() { return g_nFakeNow; }

TEST(ProgressTest, MemoryAndElapsedTimeTexts) {
  EXPECT_EQ(FormatMemorySize(999ull << 20), "999MB");
  EXPECT_EQ(FormatMemorySize(1000ull << 20), "1.0GB");
  EXPECT_EQ(FormatMemorySize(0), "0MB");
  EXPECT_EQ(FormatMemorySize(3ull << 30), "3.0GB");
  EXPECT_EQ(ElapsedTimeText(0), "0:00");
  EXPECT_EQ(ElapsedTimeText(3599), "59:59");
  EXPECT_EQ(ElapsedTimeText(3600), "1:00:00");
  EXPECT_EQ(ElapsedTimeText(3600 * 25 + 61), "25:01:01");
}

class ProgressReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    problemlines::TProblemLine line{1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2};
    m_Problem = problemlines::ProblemFromLine(line);
    m_Problem->m_nId = 424242;
    m_Other = problemlines::ProblemFromLine(line);
    m_Other->m_nId = 424243;
    SetCurrentProblem(m_Problem.get());
    SetProgressClock(&FakeClock);
    SetPeekedThread(-1);
    ClearProgressThreadNumbers(m_Problem->m_nId);
    // Later than any earlier report, real or fake.
    static uint64_t base = 1ull << 40;
    base += 1ull << 30;
    g_nFakeNow = base;
    // A report position one ply below the root.
    TChessboard* start = m_Problem->GetStartPosition();
    m_pChild = &start->m_pWorkArea->m_pBoardStack[start->m_shPliesLeft];
    *m_pChild = *start;
    m_pChild->m_pParent = start;
    m_pChild->m_shPliesLeft = uint16_t(start->m_shPliesLeft - 1);
    m_pChild->m_LastMove = MakeMove(0, 40);
  }
  void TearDown() override {
    SetProgressClock(nullptr);
    SetCurrentProblem(nullptr);
  }
  uint64_t Shown() { return ShownProgress().m_nReports; }

  std::unique_ptr<TChessProblem> m_Problem, m_Other;
  TChessboard* m_pChild = nullptr;
};

TEST_F(ProgressReportsTest, ReportsAreShownAtMostEveryHalfSecondAndOnlyForTheCurrentProblem) {
  OnEngineProgress(m_pChild, nullptr);
  const uint64_t first = Shown();
  EXPECT_EQ(ShownProgress().m_nProblem, m_Problem->m_nId);
  ASSERT_EQ(ShownProgress().m_Line.size(), 1u);
  EXPECT_EQ(ShownProgress().m_Line[0].to, 40);

  g_nFakeNow += 400;
  OnEngineProgress(m_pChild, nullptr);
  EXPECT_EQ(Shown(), first);  // 400 ms later: throttled
  g_nFakeNow += 100;
  OnEngineProgress(m_pChild, nullptr);
  EXPECT_EQ(Shown(), first + 1);  // 500 ms after the shown one

  // Another problem's report changes nothing.
  g_nFakeNow += 1000;
  TChessboard* other = m_Other->GetStartPosition();
  OnEngineProgress(other, nullptr);
  EXPECT_EQ(Shown(), first + 1);

  // A report at the root is shown but does not reset the throttle clock.
  OnEngineProgress(m_Problem->GetStartPosition(), nullptr);
  EXPECT_EQ(Shown(), first + 2);
  OnEngineProgress(m_pChild, nullptr);
  EXPECT_EQ(Shown(), first + 3);
}

TEST_F(ProgressReportsTest, WorkersAreNumberedInTheOrderOfTheirFirstReport) {
  // Each worker reports from a work area of its own; the work areas of two more problems
  // stand in for two more workers.
  std::unique_ptr<TChessProblem> p2 = problemlines::ProblemFromLine({1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2});
  std::unique_ptr<TChessProblem> p3 = problemlines::ProblemFromLine({1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2});
  TSolverWorkArea* keys[3] = {m_pChild->m_pWorkArea, p2->GetStartPosition()->m_pWorkArea,
                              p3->GetStartPosition()->m_pWorkArea};
  for (int i = 0; i < 3; ++i) {
    TChessboard report = *m_pChild;
    report.m_pWorkArea = keys[i];
    g_nFakeNow += 600;
    OnEngineProgress(&report, nullptr);
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ProgressThreadNumber(m_Problem->m_nId, reinterpret_cast<uint64_t>(keys[i])), i + 1);
  // A finished worker loses its number.
  OnEngineProgress(nullptr, keys[1]);
  EXPECT_EQ(ProgressThreadNumber(m_Problem->m_nId, reinterpret_cast<uint64_t>(keys[1])), 0);
}

TEST(ElapsedTimeTest, SecondsCountPerProblemUntilReset) {
  ResetElapsedTime(77);
  TickElapsedTime(77);
  TickElapsedTime(77);
  TickElapsedTime(78);
  EXPECT_EQ(ElapsedSeconds(77), 2u);
  ResetElapsedTime(77);
  EXPECT_EQ(ElapsedSeconds(77), 0u);
  EXPECT_GE(ElapsedSeconds(78), 1u);
}

// The line shown in the progress area: first move first, texts, plies and boards of the
// positions after the moves, at most 24 cells for up to 40 plies at the root.
TEST_F(ProgressReportsTest, ProgressLineCellsFollowTheParentChain) {
  std::vector<TProgressLineCell> cells = CollectProgressLine(m_pChild);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].m_strText, "Ra1-a6");
  EXPECT_EQ(cells[0].m_shDepth, 1);
  EXPECT_EQ(cells[0].m_shPliesLeft, 3);
  EXPECT_EQ(cells[0].m_aBoard[0], m_pChild->m_aBoard[0]);
  EXPECT_TRUE(CollectProgressLine(m_Problem->GetStartPosition()).empty());

  // A chain of 30 positions below a root of 40 plies: the first 24 moves.
  std::vector<TChessboard> chain(31);
  chain[0] = *m_Problem->GetStartPosition();
  chain[0].m_pParent = nullptr;
  chain[0].m_shPliesAtRoot = chain[0].m_shPliesLeft = 40;
  for (int i = 1; i <= 30; ++i) {
    chain[i] = chain[0];
    chain[i].m_pParent = &chain[i - 1];
    chain[i].m_shPliesLeft = uint16_t(40 - i);
    chain[i].m_LastMove = MakeMove(0, uint8_t(i % 2 ? 8 : 0));
  }
  cells = CollectProgressLine(&chain[30]);
  ASSERT_EQ(cells.size(), 24u);
  for (int j = 0; j < 24; ++j) {
    EXPECT_EQ(cells[j].m_shDepth, j + 1);
    EXPECT_EQ(cells[j].m_shPliesLeft, 40 - j);
  }
}

}  // namespace
