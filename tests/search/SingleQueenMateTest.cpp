// The single-queen-mate nodes on the cases of their rules that stand without the black node.
#include <gtest/gtest.h>

#include "problems/Problem.h"
#include "search/solvers/SingleQueenMate.h"
#include "tests/search/SearchRoots.h"

TEST(SingleQueenMate, CasesOfTheRules) {
  // One ply left: the mate in one, the problem's position counters counted.
  auto one = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 1);
  const uint64_t before = one->problem.m_nSearchCounters.m_nSecond;
  EXPECT_EQ(FindSingleQueenMate(&one->board), 1);
  EXPECT_EQ(one->problem.m_nSearchCounters.m_nSecond, before + 1);
  auto none = searchtest::MakeRoot("k7/8/2K5/8/8/8/8/6Q1 w - -", 1);
  EXPECT_EQ(FindSingleQueenMateWhiteNode(&none->board), 0);
  // Neither queen nor pawn: doubtful before any move is tried.
  auto rook = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/7R w - -", 3);
  EXPECT_EQ(FindSingleQueenMate(&rook->board), 255);
  // After a black knight move an idle entry answers no mate.
  auto knight = searchtest::MakeRoot("k7/8/1K6/8/8/8/n7/6Q1 w - -", 3);
  TChessboard* after = searchtest::PlayLine(&knight->board, {"g1h2", "a2c3"}, true);
  EXPECT_EQ(FindSingleQueenMateWhiteNode(after), 0);
}
