// Tactical position tests of the white-move sorter.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "board/Perft.h"
#include "search/sorters/TacticalTests.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(TacticalTests, CheckmateOrSafeThreat) {
  postable::RunTable("HasWhiteCheckmateOrSafeMateThreat",
                     {
                         {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {}, 1},  // Ra8 mate
                         // Quiet Qg7-type threats with the queen next to the king, undefended: no.
                         {"7k/8/8/8/8/8/8/K5Q1 w - - 0 1", "", {}, 0},
                     },
                     [](TChessboard* p, const postable::TCase&) { return int(HasWhiteCheckmateOrSafeMateThreat(p)); });
}

TEST(TacticalTests, MovedPieceAndForcingCapture) {
  // The rook moved next to the black king, unprotected: Black wins it.
  searchtest::Root root = searchtest::MakeRoot("6k1/8/8/8/8/8/8/5RK1 w - - 0 1", 3);
  EXPECT_TRUE(CanBlackWinMovedWhitePiece(MakeChildByGenerators(&root->board, perftboards::Coord("f1f7"))));
  EXPECT_FALSE(CanBlackWinMovedWhitePiece(MakeChildByGenerators(&root->board, perftboards::Coord("f1f5"))));
  // A king move is never won.
  EXPECT_FALSE(CanBlackWinMovedWhitePiece(MakeChildByGenerators(&root->board, perftboards::Coord("g1h2"))));
  // Rxd8+ takes a rook with check and cannot be taken back.
  searchtest::Root capture = searchtest::MakeRoot("3r2k1/5ppp/8/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_TRUE(HasWhiteSafeForcingCapture(&capture->board));
  searchtest::Root guarded = searchtest::MakeRoot("2rr2k1/5ppp/8/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_FALSE(HasWhiteSafeForcingCapture(&guarded->board));
}

TEST(TacticalTests, MobileBlackPiecesIgnorePawns) {
  postable::RunTable("CountMobileBlackPieces",
                     {
                         {"7k/6pp/8/8/8/8/8/K5R1 w - - 0 1", "", {}, 1},   // the king only
                         {"7k/6pp/6P1/8/8/8/8/K7 w - - 0 1", "", {}, 1},
                         {"k7/P7/1K6/8/8/8/8/8 w - - 0 1", "", {}, 0},     // the king has no move
                         {"k7/2p5/1K6/8/8/8/8/8 w - - 0 1", "", {}, 1},    // the pawn is not counted
                         {"k7/8/1K6/8/8/8/8/7n w - - 0 1", "", {}, 2},
                     },
                     [](TChessboard* p, const postable::TCase&) { return int(CountMobileBlackPieces(p)); });
}

TEST(TacticalTests, PawnFortress) {
  auto fortress = [](const char* fen, std::initializer_list<const char*> squares) {
    searchtest::Root root = searchtest::MakeRoot(fen, 3);
    TSquareList list{};
    for (const char* s : squares) list.m_aSquares[list.m_nCount++] = Sq(s);
    return IsBlackPawnFortressAtPromotion(&root->board, &list);
  };
  EXPECT_TRUE(fortress("8/8/8/8/8/8/p7/1k4K1 w - - 0 1", {"a2"}));
  EXPECT_FALSE(fortress("8/8/8/8/8/8/1p1p4/2k3K1 w - - 0 1", {"b2", "d2"}));
}
