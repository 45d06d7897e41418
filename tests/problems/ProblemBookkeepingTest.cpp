#include <gtest/gtest.h>

#include "board/ChessException.h"
#include "problems/Problem.h"
#include "problems/ProblemBookkeeping.h"
#include "problems/ProblemFile.h"
#include "TestSquares.h"

namespace {


class BookkeepingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReadProblemFileText("1 #3 { FEN: 7k/8/6K1/8/8/8/8/R7 SWM: Ra1-a8 Kg6-f7 Ra1-a2 }", "t.cp", problems);
    p = problems.at(1).get();
  }
  TProblemMap problems;
  TChessProblem* p = nullptr;
};

TEST_F(BookkeepingTest, RememberedPositionsKeepTheFirstValue) {
  PieceCode board[64] = {};
  board[3] = WK;
  p->RememberPosition(board, 5);
  p->RememberPosition(board, 9);
  ASSERT_EQ(p->m_RememberedPositions.size(), 1u);
  EXPECT_EQ(p->m_RememberedPositions.begin()->second, 5);
}

TEST_F(BookkeepingTest, SearchedPositionsCountNodesPerHeuristicsKey) {
  PieceCode board[64] = {};
  p->m_nNodes = 100;
  p->RememberSearchedPosition(board, 0x4, 0x2, 100);  // no nodes spent
  EXPECT_TRUE(p->m_SearchedPositions.empty());
  p->RememberSearchedPosition(board, 0x4, 0x2, 40);
  p->RememberSearchedPosition(board, 0x4, 0x2, 90);  // replaces the count
  ASSERT_EQ(p->m_SearchedPositions.size(), 1u);
  EXPECT_EQ(p->m_SearchedPositions.begin()->first, 0x4ull | (0x2ull << 32));
  EXPECT_EQ(p->m_SearchedPositions.begin()->second.begin()->second, 10u);
  p->ClearSearchedPositions();
  EXPECT_TRUE(p->m_SearchedPositions.empty());
}

TEST_F(BookkeepingTest, ExpectedSortWhiteMovesVerdict) {
  auto& moves = p->m_ExpectedSortWhiteMoves.m_vecMoves;
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(p->CheckExpectedSortWhiteMoves(), "");
  moves[2].from += 64;
  moves[2].to += 64;
  EXPECT_EQ(p->CheckExpectedSortWhiteMoves(), "ExpectedSortWhiteMoves failed: move 3");
  EXPECT_EQ(moves[2].from, Sq("a1"));
  EXPECT_EQ(moves[2].to, Sq("a2"));
  EXPECT_EQ(p->CheckExpectedSortWhiteMoves(), "");
}

TEST_F(BookkeepingTest, FirstMoveMap) {
  TChessboard* start = p->GetStartPosition();
  p->RecordPositionAfterMove(start, MakeMove(Sq("a1"), Sq("a8")));
  EXPECT_FALSE(p->HasNullMoveFirstMoveEntry());
  EXPECT_TRUE(p->IsInFirstMoveMap(MakeMove(Sq("a1"), Sq("a8"), 0, 77)));
  EXPECT_FALSE(p->IsInFirstMoveMap(MakeMove(Sq("a1"), Sq("a7"))));
  p->RecordPositionAfterMove(start, MakeMove(Sq("g6"), Sq("g6")));
  EXPECT_TRUE(p->HasNullMoveFirstMoveEntry());
}

TEST_F(BookkeepingTest, PredefinedVariantLinesAndLists) {
  EXPECT_EQ(RemoveMoveNumbers("1.Qd1-h5 Ke8-e7 2.Qh5-e5"), "Qd1-h5 Ke8-e7 Qh5-e5");
  EXPECT_EQ(RemoveMoveNumbers("1. Bc1-a3 Kg1-h2 10. Ra3-d6+ "), " Bc1-a3 Kg1-h2  Ra3-d6+ ");
  SortIndications set;
  int added = 0;
  AddPredefinedSortIndications(set, {"1.Qd1-h5 Ke8-e7 2.Qh5-e5"}, {{"8/8/8/8/8/8/3K4/5k1R", "Kd1-d2"}}, added);
  EXPECT_EQ(added, 1);
  ASSERT_EQ(set.Variants().size(), 1u);
  EXPECT_EQ(set.Variants().begin()->m_wsName, "Variant0");
  EXPECT_EQ(set.Variants().begin()->m_Moves.size(), 3u);
  EXPECT_EQ(set.ToText(), "Kd1-d2; 1.Qd1-h5; 2.Qh5-e5");
  EXPECT_EQ(set.GetMaxLetterCount(), 3);
  // The built-in tables know no composition yet: nothing is added and nothing is known.
  EXPECT_EQ(p->ApplyPredefinedSortIndications(), 0);
  EXPECT_FALSE(p->IsKnownBuiltInPosition());
}

}  // namespace
