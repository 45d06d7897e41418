#include <gtest/gtest.h>

#include "problems/WorkArea.h"
#include "board/Chessboard.h"
#include "problems/Problem.h"
#include "problems/Heuristics.h"

namespace {

// The key line and key diagonal words come from the problem's own settings.
TEST(HeuristicProblemWordsTest, KeyLineAndDiagonalFromTheProblem) {
  TChessProblem problem;
  TChessboard position;
  InitChessboard(&position, false);
  position.m_pProblem = &problem;
  EXPECT_EQ(HeuristicOptionWords(SH_KEYLINE, &position), "");
  problem.m_nKeyLineFile = 3;
  EXPECT_EQ(HeuristicOptionWords(SH_KEYLINE, &position), "D");
  problem.m_nKeyDiagonalFrom = SquareOf(0, 0);
  problem.m_nKeyDiagonalTo = SquareOf(7, 7);
  EXPECT_EQ(HeuristicOptionWords(SH_KEYDIAGONAL, &position), "A1-H8");
}

}  // namespace
