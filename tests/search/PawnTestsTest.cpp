// Pawn tests of the white-move sorter.
#include <gtest/gtest.h>

#include <cstring>

#include "board/Move.h"
#include "board/Perft.h"
#include "problems/WorkArea.h"
#include "search/sorters/PawnTests.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(PawnTests, RepliesAnsweredAndHeavyMoves) {
  // Black is mated after Ra8: 1.
  searchtest::Root mate = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3);
  EXPECT_EQ(AreAllBlackRepliesAnswered(MakeChildByGenerators(&mate->board, perftboards::Coord("a1a8"))), 1);
  // A reply that takes a white rook: 0.
  searchtest::Root take = searchtest::MakeRoot("6k1/8/8/8/8/8/r7/R5K1 w - - 0 1", 3);
  EXPECT_EQ(AreAllBlackRepliesAnswered(MakeChildByGenerators(&take->board, perftboards::Coord("a1b1"))), 0);
  // The neighbour file of the black king lists nothing.
  TMove list[MaxMoves];
  searchtest::Root heavy = searchtest::MakeRoot("6k1/8/8/8/8/8/8/R5K1 w - - 0 1", 3);
  EXPECT_EQ(ListSafeHeavyPieceMovesBetween(&heavy->board, 5, list), 0);
  EXPECT_GT(ListSafeHeavyPieceMovesBetween(&heavy->board, 0, list), 0);
}

TEST(PawnTests, UnstoppableKeepsTheChildSlot) {
  searchtest::Root root = searchtest::MakeRoot("7k/8/8/8/8/8/P7/4K3 w - - 0 1", 5);
  TChessboard* p = &root->board;
  TChessboard* slot = &p->m_pWorkArea->m_pBoardStack[p->m_shPliesLeft];
  std::memset(static_cast<void*>(slot->m_aBoard), 0x5A, 64);
  HasUnstoppableWhitePawn(p);
  EXPECT_EQ(slot->m_aBoard[0], 0x5A);
}

TEST(PawnTests, PromotionSupportAndKingStops) {
  postable::RunTable("IsBlackPromotionSupported",
                     {
                         {"8/8/8/8/8/8/1p6/2k1K3 b - - 0 1", "", {}, 1},  // the king beside the promotion square
                         {"8/8/8/8/8/k7/1p6/4K3 b - - 0 1", "", {}, 1},   // the king next to a2, uncovered
                         {"k7/8/8/8/8/8/1p6/4K3 b - - 0 1", "", {}, 0},   // the king far away
                     },
                     [](TChessboard* p, const postable::TCase&) { return int(IsBlackPromotionSupported(p)); });
  // The white king two steps from a with a free stopping square next to both: true at n = 1.
  searchtest::Root root = searchtest::MakeRoot("k7/8/8/8/8/5K2/8/8 w - - 0 1", 3);
  EXPECT_EQ(CanWhiteKingStopPawn(&root->board, Sq("d4"), 1), 1);  // through e4
  searchtest::Root far = searchtest::MakeRoot("k7/8/8/8/8/7K/8/8 w - - 0 1", 3);
  EXPECT_EQ(CanWhiteKingStopPawn(&far->board, Sq("d4"), 1), 0);
  // The stopping square next to both is attacked by the black pawn: no.
  searchtest::Root attacked = searchtest::MakeRoot("k7/8/8/8/8/8/3p4/5K2 w - - 0 1", 3);
  EXPECT_EQ(CanWhiteKingStopPawn(&attacked->board, Sq("d1"), 1), 0);
}
