// Rook line ratings and the black bishop's distance map.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "search/sorters/PieceLines.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(PieceLines, RookLineRatings) {
  postable::RunTable("RateWhiteRookLines",
                     {
                         // Empty rank and file, no partner: both lines pass.
                         {"7k/8/8/8/3R4/8/8/K7 w - - 0 1", "", {3, 3}, 3},
                         // A second rook on the a-file edge of the rank: rank 5, file 2.
                         {"7k/8/8/8/R2R4/8/8/1K6 w - - 0 1", "", {3, 3}, 7},
                         // A black knight on the file defended by two black units: the file ends.
                         {"2b1b2k/3n4/8/8/3R4/8/8/K7 w - - 0 1", "", {3, 3}, 1},
                     },
                     [](TChessboard* p, const postable::TCase& c) { return int(RateWhiteRookLines(p, c.Arg(0), c.Arg(1))); });
}

TEST(PieceLines, BishopDistances) {
  searchtest::Root root = searchtest::MakeRoot("7k/8/8/8/8/8/8/b3K3 w - - 0 1", 3);
  int8_t d[64];
  for (int8_t& x : d) x = -1;
  TSquareList frontier{};
  frontier.m_aSquares[frontier.m_nCount++] = Sq("h8");
  d[Sq("h8")] = 0;
  // h8 is occupied by the black king: it ends every walk but the target's.
  EXPECT_EQ(ComputeBlackBishopDistances(&root->board, d, &frontier, Sq("a1")), 0);
  EXPECT_EQ(frontier.m_nCount, 0);
  EXPECT_EQ(d[Sq("g7")], 1);
  EXPECT_EQ(d[Sq("a1")], 1);
  EXPECT_EQ(d[Sq("g1")], 2);
  // Squares of the other colour stay without a distance.
  EXPECT_EQ(d[Sq("h7")], -1);
  // d2 is next to the white king and unprotected: reached but not expanded.
  EXPECT_EQ(d[Sq("d2")], 2);
}
