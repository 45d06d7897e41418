// Reach and line tests: the white attacker locator against the raw attack oracle, and table
// rows of the clearable line and the diagonal reach of a zone.
#include <gtest/gtest.h>

#include "search/predicates/ReachAndLines.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

bool IsWhiteFigure(PieceCode c) { return IsWhitePiece(c) && KindOf(c) >= KindBishop; }

// Found exactly when some white knight, bishop, rook or queen attacks the square, and what is
// found attacks it.
TEST(ReachAndLines, LocatorEqualsRawAttackers) {
  int found = 0;
  postable::ForEachPlayoutPosition(160, 2000, [&](TChessboard* p) {
    for (int t = 0; t < 64; ++t) {
      bool any = false;
      for (int s = 0; s < 64; ++s) any = any || (IsWhiteFigure(p->m_aBoard[s]) && testboards::OracleAttacks(p->m_aBoard, s, t));
      uint8_t out[2] = {9, 9};
      const bool got = LocateWhitePieceAttackingSquare(p, FileOf(t), RankOf(t), out);
      // With tracked squares a blocked second bishop ends the search: only a found attacker is
      // checked then.
      if (!p->m_aTracked[TrkValid] || got) EXPECT_EQ(got, any) << GetFen(p, true) << " square " << t;
      if (got) {
        const int s = SquareOf(out[0], out[1]);
        EXPECT_TRUE(IsWhiteFigure(p->m_aBoard[s]) && testboards::OracleAttacks(p->m_aBoard, s, t)) << GetFen(p, true);
        ++found;
      }
    }
  });
  EXPECT_GT(found, 1000);
}

TEST(ReachAndLines, ClearableLineRows) {
  postable::RunTable("IsLineClearableForWhite",
                     {// a1 to a8: an undefended black knight on a4 can be taken.
                      {"4k3/8/8/8/n7/8/8/R3K3 w - - 0 1", "", {Sq("a1"), Sq("a8")}, 1},
                      // Defended by a black pawn: not.
                      {"4k3/8/8/1p6/n7/8/8/R3K3 w - - 0 1", "", {Sq("a1"), Sq("a8")}, 0},
                      // Two men in the way.
                      {"4k3/8/8/n7/n7/8/8/R3K3 w - - 0 1", "", {Sq("a1"), Sq("a8")}, 0},
                      // A white pawn on the file that can take off it; one that cannot.
                      {"4k3/8/8/8/8/1p6/P7/R3K3 w - - 0 1", "", {Sq("a1"), Sq("a8")}, 1},
                      {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", "", {Sq("a1"), Sq("a8")}, 0},
                      // A white bishop shielding its king from a rook is stuck.
                      {"4k3/8/8/8/8/8/8/R2BK2r w - - 0 1", "", {Sq("a1"), Sq("h1")}, 0}},
                     [](TChessboard* p, const TCase& c) {
                       return int(IsLineClearableForWhite(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1))));
                     });
}

TEST(ReachAndLines, ZoneReachRows) {
  postable::RunTable("CanReachZoneAroundSquareDiagonally",
                     {{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d4"), Sq("e5")}, 1},   // inside
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a1"), Sq("e5")}, 1},   // next to the zone
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a1"), Sq("h8")}, 1},   // a free diagonal walk
                      {"4k3/8/8/8/8/8/1p6/4K3 w - - 0 1", "", {Sq("a1"), Sq("h8")}, 0}, // blocked on b2
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("h1"), Sq("a8")}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       return int(CanReachZoneAroundSquareDiagonally(p->m_aBoard, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
                     });
}

TEST(ReachAndLines, StopAdvancedPawnRows) {
  postable::RunTable("CanBlackPieceStopAdvancedWhitePawn",
                     {// Standing in front of the pawn on g7.
                      {"6r1/k5P1/8/8/8/8/8/K7 b - - 0 1", "", {Sq("g8")}, 1},
                      // Reaching the square in front along the eighth rank; or not at all.
                      {"r7/k5P1/8/8/8/8/8/K7 b - - 0 1", "", {Sq("a8")}, 1},
                      {"8/k5P1/8/8/8/8/K7/7r b - - 0 1", "", {Sq("h1")}, 0},
                      // The pawn on g6 lifted, the rook sees g7 along the file.
                      {"k7/8/6P1/8/8/8/K7/6r1 b - - 0 1", "", {Sq("g1")}, 1},
                      {"k7/8/6P1/8/8/8/K7/1r6 b - - 0 1", "", {Sq("b1")}, 0},
                      {"k7/r7/6P1/8/8/8/8/7K b - - 0 1", "", {Sq("a7")}, 1},
                      // The pawn can take the knight on h8: a piece that can take back there
                      // stops it only when Black holds the queening square.
                      {"r6n/k5P1/8/8/8/8/8/7K b - - 0 1", "", {Sq("a8")}, 1},
                      {"7n/k5P1/8/8/8/8/K7/7r b - - 0 1", "", {Sq("h1")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanBlackPieceStopAdvancedWhitePawn(p, uint8_t(c.Arg(0)))); });
}

}  // namespace
