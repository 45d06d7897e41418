// Pattern tests around a White move.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "board/Perft.h"
#include "search/sorters/MovePatterns.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(MovePatterns, OfficerNextToTheKing) {
  postable::RunTable("CanAttackOfficerNextToBlackKing",
                     {
                         {"8/8/8/8/6kn/8/8/R3K3 w - - 0 1", "", {Sq("a1")}, 0},
                         // Two files away, a knight beside the king on its rank, the file open.
                         {"8/8/8/8/4nk2/8/8/2R1K3 w - - 0 1", "", {Sq("c1")}, 1},
                         {"8/8/8/8/3pnk2/8/8/2R1K3 w - - 0 1", "", {Sq("c1")}, 0},
                     },
                     [](TChessboard* p, const postable::TCase& c) {
                       return int(CanAttackOfficerNextToBlackKing(p, static_cast<uint8_t>(c.Arg(0))));
                     });
}

TEST(MovePatterns, RayCountsAndSwap) {
  searchtest::Root root = searchtest::MakeRoot("7k/8/8/8/8/8/8/K7 w - - 0 1", 3);
  EXPECT_EQ(CountRaySquaresFreeOfBlackGuard(&root->board, 0, 0, -1, 0), 0);  // off the board at once
  EXPECT_EQ(CountRaySquaresFreeOfBlackGuard(&root->board, 0, 0, 1, 0), 7);
  // A square attacked only by a pawn that a knight defends does not count.
  searchtest::Root pawn = searchtest::MakeRoot("7k/8/8/8/8/1p6/8/K1n5 w - - 0 1", 3);
  EXPECT_EQ(CountRaySquaresFreeOfBlackGuard(&pawn->board, 0, 1, 1, 0), 5);  // c2 and e2 held
  TMove a = MakeMove(1, 2, 0, 3), b = MakeMove(4, 5, 0, 6);
  SwapMoves(&a, &b);
  EXPECT_EQ(a.from, 4);
  EXPECT_EQ(b.score, 3);
}

TEST(MovePatterns, PromotionSquareAndChain) {
  searchtest::Root low = searchtest::MakeRoot("7k/8/8/8/8/4K3/8/8 w - - 0 1", 3);
  EXPECT_FALSE(IsPromotionSquareWeaklyHeld(MakeChildByGenerators(&low->board, perftboards::Coord("e3e4"))));
  // Pawn chain f5-g6 aimed at the king on h8, a rook behind f5.
  searchtest::Root chain = searchtest::MakeRoot("7k/8/6P1/5P2/8/8/8/K4R2 w - - 0 1", 3);
  EXPECT_TRUE(IsLinePieceBackedPawnChain(&chain->board, Sq("f5")));
  EXPECT_FALSE(IsLinePieceBackedPawnChain(&chain->board, Sq("g6")));
}
