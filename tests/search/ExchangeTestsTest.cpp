// Capture and exchange tests of the white-move sorter.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "search/sorters/ExchangeTests.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(ExchangeTests, WinningCapture) {
  postable::RunTable("HasWhiteWinningCapture",
                     {
                         // An undefended knight.
                         {"6k1/8/8/3n4/8/8/8/3RK3 w - - 0 1", "", {}, 1},
                         // A defended rook taken by a rook with a second rook behind: Black retakes.
                         {"3r2k1/3r4/8/8/8/8/3R4/3RK3 w - - 0 1", "", {}, 0},
                         // A pawn takes a defended knight.
                         {"6k1/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", "", {}, 1},
                         // Nothing to take.
                         {"6k1/8/8/8/8/8/8/3RK3 w - - 0 1", "", {}, 0},
                     },
                     [](TChessboard* p, const postable::TCase&) { return int(HasWhiteWinningCapture(p)); });
}

TEST(ExchangeTests, SweepingRookKeepsOnlyRooks) {
  searchtest::Root root = searchtest::MakeRoot("6k1/8/8/3n4/8/5B2/8/4K3 w - - 0 1", 3);
  EXPECT_EQ(HasWhiteWinningCapture(&root->board), 1);
  root->board.m_nHeur |= SH_SWEEPINGWHITEROOK;
  EXPECT_EQ(HasWhiteWinningCapture(&root->board), 0);
  root->board.m_nHeur &= ~SH_SWEEPINGWHITEROOK;
}

TEST(ExchangeTests, PromotionCaptureExcludesTheNewQueen) {
  // b7xa8 promotes; the new queen next to the black king may be taken, but it is excluded.
  searchtest::Root root = searchtest::MakeRoot("rk6/1P6/8/8/8/8/8/4K3 w - - 0 1", 3);
  EXPECT_EQ(PlayWhiteMoveAndTestBlackCaptures(&root->board, Sq("b7"), Sq("a8")), 0);
  // A rook moved next to the black king, unprotected, can be taken.
  searchtest::Root rook = searchtest::MakeRoot("6k1/8/8/8/8/8/8/5RK1 w - - 0 1", 3);
  EXPECT_EQ(PlayWhiteMoveAndTestBlackCaptures(&rook->board, Sq("f1"), Sq("f7")), 1);
  EXPECT_EQ(PlayWhiteMoveAndTestBlackCaptures(&rook->board, Sq("f1"), Sq("f5")), 0);
}

TEST(ExchangeTests, PieceBlackCanWinAndCapturableLists) {
  // After Rd1-d5 the black knight on c7 takes the rook: the rook's square.
  searchtest::Root root = searchtest::MakeRoot("6k1/2n5/8/8/8/8/8/3RK3 w - - 0 1", 3);
  TChessboard* child = MakeChildByGenerators(&root->board, perftboards::Coord("d1d5"));
  EXPECT_EQ(FindWhitePieceBlackCanWin(child), Sq("d5"));
  TChessboard* quiet = MakeChildByGenerators(&root->board, perftboards::Coord("d1d2"));
  EXPECT_EQ(FindWhitePieceBlackCanWin(quiet), NoSquare);
  // The undefended knight is listed with flag 1 (the rook is worth more, flag 0 would need a
  // cheaper attacker: the pawn).
  searchtest::Root list = searchtest::MakeRoot("6k1/8/8/3n4/4P3/8/8/3RK3 w - - 0 1", 3);
  uint8_t squares[16], flags[16];
  ASSERT_EQ(ListCapturableBlackPieces(&list->board, squares, flags), 1);
  EXPECT_EQ(squares[0], Sq("d5"));
  EXPECT_EQ(flags[0], 1);
  EXPECT_TRUE(HasCapturableBlackPiece(&list->board));
  EXPECT_TRUE(CanWhiteCaptureBlackPiece(&list->board));
  TSquareSet none{};
  EXPECT_EQ(ClassifyWhiteCapturesOnSquares(&list->board, &none), 0);
  TSquareSet inner{};
  inner.m_aSquares[inner.m_nCount++] = Sq("d5");
  EXPECT_EQ(ClassifyWhiteCapturesOnSquares(&list->board, &inner), 1);
  EXPECT_FALSE(IsListedUnblockGuardSquare(&list->board, Sq("d5")));
}
