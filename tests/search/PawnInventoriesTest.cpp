// Inventories around the black king and of loose pawns.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "search/sorters/PawnInventories.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(PawnInventories, BoxCounts) {
  searchtest::Root corner = searchtest::MakeRoot("6nk/6pp/8/8/8/8/8/K7 w - - 0 1", 3);
  EXPECT_EQ(CountBlackPiecesNextToBlackKing(&corner->board), 1);
  EXPECT_EQ(CountBlackPawnsNextToBlackKing(&corner->board), 2);
}

TEST(PawnInventories, LoosePawns) {
  searchtest::Root none = searchtest::MakeRoot("7k/8/8/8/8/8/8/K7 w - - 0 1", 3);
  TSquareList list{};
  EXPECT_EQ(ListLooseWhitePawns(&none->board, &list), 255);
  EXPECT_EQ(list.m_nCount, 0);
  // c5 is protected by b6 and b6 by a7 (black pawns protect from above); a7 is unprotected but
  // next to its king, so only the lone h4 pawn is listed.
  searchtest::Root black = searchtest::MakeRoot("k7/p7/1p6/2p5/7p/8/8/K7 w - - 0 1", 3);
  TSquareList loose{};
  uint8_t key = 0;
  const uint8_t best = ListLooseBlackPawns(&black->board, &loose, &key);
  ASSERT_EQ(loose.m_nCount, 1);  // a7 stands next to its king
  EXPECT_EQ(loose.m_aSquares[0], Sq("h4"));
  EXPECT_EQ(best, DistanceKey(Sq("h4"), Sq("a1")));
  EXPECT_EQ(key, DistanceKey(Sq("h4"), Sq("a8")));
}

TEST(PawnInventories, SeventhRankPawn) {
  postable::RunTable("IsSeventhRankPawnUnstoppable",
                     {
                         {"k7/3P4/8/8/8/8/8/K7 w - - 0 1", "", {}, 1},   // king three squares away
                         {"8/3Pk3/8/8/8/8/8/K7 w - - 0 1", "", {}, 0},   // next to d8, pawn undefended
                         {"8/3P4/8/8/8/8/8/K4k2 w - - 0 1", "", {}, 1},
                     },
                     [](TChessboard* p, const postable::TCase&) { return int(IsSeventhRankPawnUnstoppable(p)); });
}
