// Small services of the search control: the fold of level results, the solving-mode text,
// the progress line and the core counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/ProblemLines.h"
#include "search/moves/MakeMove.h"
#include "problems/Problem.h"
#include "search/SolvingPasses.h"
#include "search/control/LevelFold.h"
#include "search/control/Progress.h"
#include "search/control/RootDriver.h"

namespace {

struct TWorkerResult {
  uint8_t result;
  uint16_t plyValue;
};

TEST(LevelResultFoldTest, MateWinsElseTheSignedMinimumAndTheLargestRepetitionWord) {
  struct TCase {
    std::vector<TWorkerResult> workers;
    uint8_t result;
    uint16_t plyValue;  // read after 253
  } cases[] = {
      {{}, 0, 0},
      {{{0, 0}, {0, 0}, {0, 0}}, 0, 0},
      {{{0, 0}, {255, 0}, {0, 0}}, 255, 0},
      {{{0, 0}, {253, 7}, {254, 0}, {253, 9}}, 253, 9},
      {{{253, 9}, {253, 4}}, 253, 9},
      {{{255, 0}, {254, 0}}, 254, 0},
      {{{254, 0}, {253, 3}, {252, 0}}, 252, 3},
      {{{252, 0}, {1, 0}, {255, 0}}, 1, 0},
      {{{0, 0}, {255, 0}, {1, 0}}, 1, 0},
  };
  for (const TCase& c : cases) {
    TLevelResultFold fold;
    bool settled = false;
    for (const TWorkerResult& w : c.workers) settled = fold.Add(w.result, w.plyValue) || settled;
    EXPECT_EQ(fold.Result(), c.result);
    EXPECT_EQ(settled, c.result == 1);
    if (c.result == 253) {
      EXPECT_EQ(fold.LargestPlyValue(), c.plyValue);
    }
  }
}

TEST(ControlServicesTest, SolvingModeTextNamesModeThreadsAndLevels) {
  EXPECT_EQ(SolvingModeText(1, 1, 1), "SnglSolution, 1thrd(s)");
  EXPECT_EQ(SolvingModeText(5, 8, 2), "SnglSolution, 8^2thrd(s)");
  EXPECT_EQ(SolvingModeText(2, 15, 0), "AllSolutions,15thrd(s)");
  EXPECT_EQ(SolvingModeText(6, 4, 3), "AllSolutions, 4^3thrd(s)");
  EXPECT_EQ(SolvingModeText(0, 2, 1), " 2thrd(s)");
}

TEST(ControlServicesTest, ProgressLineShowsTheLinePassPercentAndNodes) {
  auto problem = problemlines::ProblemFromLine({1, "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq - 0 1", 3});
  TChessboard* root = problem->GetStartPosition();
  root->m_nPass = 2;
  root->m_nHeur = 0;
  problem->m_nNodes = 1234;
  char line[ProgressLineSize];
  FormatProgressLine(root, line);
  EXPECT_STREQ(line, "Pass 2, 0.0% 1234             \r");

  // Two plies down: the line shows the moves made from the root.
  TChessboard* child = CopyToChildSlot(root);
  ASSERT_TRUE(MakeWhiteMove(child, MakeMove(19, 59)));  // Qd3-d8+
  TChessboard* grandchild = CopyToChildSlot(child);
  ASSERT_NE(MakeBlackMove(grandchild, MakeMove(60, 59), 0), BlackMoveRefused);  // Kxd8
  TChessboard* next = CopyToChildSlot(grandchild);
  next->m_pParent = grandchild;
  next->m_nHeur = 0x40;
  FormatProgressLine(next, line);
  EXPECT_STREQ(line, "Pass 2SH:40h, 5. Qd3-d8, Ke8:d8, 0.0% 1234             \r");

  // A zero divisor leaves the percentage at 0.
  problem->m_shFirstMoveCount = 0;
  AdvanceRootProgress(problem.get());
  EXPECT_EQ(problem->m_fProgressPercent.load(), 0.0f);
}

TEST(ControlServicesTest, CoreCountsArePositiveAndLogicalAtLeastPhysical) {
  const uint32_t logical = GetPhysicalCoreCount(true, false);
  const uint32_t cores = GetPhysicalCoreCount(false, true);
  EXPECT_GE(cores, 1u);
  EXPECT_GE(logical, cores);
}

}  // namespace
