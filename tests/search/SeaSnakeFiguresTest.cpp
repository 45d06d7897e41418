// The problem's sea-snake move set and the followed figures' current squares.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "problems/Problem.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/predicates/SeaSnakeFigures.h"
#include "tests/TestSquares.h"
#include "tests/search/SearchRoots.h"

TEST(SeaSnakeFigures, OnlyAfterMoveSet) {
  auto root = searchtest::MakeRoot("k7/8/8/8/8/8/4P3/K7 w - -", 3);
  const TMove e4 = MakeMove(Sq("e2"), Sq("e4")), e3 = MakeMove(Sq("e2"), Sq("e3"));
  EXPECT_TRUE(IsMoveInProblemMoveSet(&root->board, e3));
  root->problem.m_setSeaSnakeOnlyAfterMoves.insert(e4);
  EXPECT_TRUE(IsMoveInProblemMoveSet(&root->board, MakeMove(Sq("e2"), Sq("e4"), 0, 77)));  // score byte ignored
  EXPECT_FALSE(IsMoveInProblemMoveSet(&root->board, e3));
}

TEST(SeaSnakeFigures, CurrentSquaresOfFollowedFigures) {
  auto root = searchtest::MakeRoot("k7/8/8/8/8/2n5/8/K2R2B1 w - -", 3);
  root->problem.m_mapSeaSnakeFigures[Sq("d1")];
  root->problem.m_mapSeaSnakeFigures[Sq("g1")];
  TChessboard* after = searchtest::PlayLine(&root->board, {"d1d5", "c3e2", "a1b2", "e2g1"}, true);
  TSquareSet set{};
  AddSquareToSet(&set, Sq("h8"));
  CollectSeaSnakeFigureSquares(after, &set);
  // The rook now on d5; the bishop taken; what the caller passed stays.
  ASSERT_EQ(set.m_nCount, 2);
  EXPECT_EQ(set.m_aSquares[0], Sq("h8"));
  EXPECT_EQ(set.m_aSquares[1], Sq("d5"));
}
