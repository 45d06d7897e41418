// Reach and line tests: the white attacker locator against the raw attack oracle, and table
// rows of the clearable line, the diagonal reach of a zone, the stopping of a running pawn, and
// the white king's safe route against a breadth-first oracle.
#include <gtest/gtest.h>

#include <cstring>

#include "board/BoardTables.h"
#include "board/SquareSets.h"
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

namespace {

TEST(ReachAndLines, StopBlackPawnAndKnightRace) {
  postable::RunTable("CanWhitePieceStopBlackPawn",
                     {{"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 0},        // no white figure
                      {"4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "", {Sq("d5")}, 1},      // the knight attacks the pawn
                      {"4k3/p7/8/8/8/8/8/4K2N w - - 0 1", "", {Sq("a7")}, 0},        // the knight is too far
                      {"4k3/p7/8/8/8/8/8/Q3K3 w - - 0 1", "", {Sq("a7")}, 1},        // the queen on the file
                      {"4k3/p7/8/8/8/8/8/4K2Q w - - 0 1", "", {Sq("a7")}, 1},        // a free square below it
                      // Every square of the path under black rooks: the queen on h1 cannot stop it.
                      {"4k3/p7/1r6/1r6/1r6/1r6/1r6/1r2K2Q w - - 0 1", "", {Sq("a7")}, 0},
                      {"4k3/p7/8/8/8/8/8/4KB2 w - - 0 1", "", {Sq("a7")}, 1}},      // the bishop reaches a6
                     [](TChessboard* p, const TCase& c) { return int(CanWhitePieceStopBlackPawn(p, c.Arg(0))); });
  postable::RunTable("CanBlackKnightCatchWhitePawn",
                     {{"4k3/6n1/8/8/4P3/8/8/4K3 w - - 0 1", "", {Sq("g7"), Sq("e4")}, 1},   // e6 stops it
                      {"4k3/8/7P/8/8/8/8/n3K3 w - - 0 1", "", {Sq("a1"), Sq("h6")}, 0},     // too far away
                      {"n3k3/8/8/8/8/8/7P/4K3 w - - 0 1", "", {Sq("a8"), Sq("h2")}, 1},     // the pawn has six steps to go
                      {"4k3/8/8/8/4n3/8/8/4K3 w - - 0 1", "", {Sq("e4"), Sq("e4")}, 0}},    // on the pawn's square
                     [](TChessboard* p, const TCase& c) {
                       return int(CanBlackKnightCatchWhitePawn(p, c.Arg(0), FileOf(c.Arg(1)), RankOf(c.Arg(1))));
                     });
}

// A found route is a walk of king steps over free unattacked squares (king lifted) ending on the
// target; no route is found where no such walk exists (breadth-first oracle over the same squares).
TEST(ReachAndLines, SafeWhiteKingRouteIsAWalk) {
  int found = 0, none = 0;
  unsigned pick = 7;
  postable::ForEachPlayoutPosition(161, 600, [&](TChessboard* p) {
    const int wk = p->WhiteKingSquare();
    if (wk >= 64) return;
    bool safe[64];
    {
      PieceCode raw[64];
      std::memcpy(raw, p->m_aBoard, 64);
      raw[wk] = Empty;
      for (int s = 0; s < 64; ++s) safe[s] = !IsWhitePiece(raw[s]) && !testboards::OracleAttackedBy(raw, s, false);
    }
    TSquareList forbidden{};
    pick = pick * 1103515245u + 12345u;
    const uint8_t banned = static_cast<uint8_t>((pick >> 8) % 64);
    AddSquareToList(&forbidden, banned);
    safe[banned] = false;
    for (int to = 0; to < 64; to += 5) {
      if (to == wk) continue;
      // Oracle: some chain of safe squares from a neighbour of the king to a neighbour of the target.
      bool seen[64] = {};
      int queue[64], head = 0, tail = 0;
      bool reach = KingDistance(wk, to) == 1;
      for (int s = 0; s < 64; ++s)
        if (KingDistance(s, wk) == 1 && safe[s]) seen[s] = true, queue[tail++] = s;
      while (head < tail && !reach) {
        const int s = queue[head++];
        if (KingDistance(s, to) <= 1) reach = true;
        for (int n = 0; n < 64; ++n)
          if (!seen[n] && safe[n] && KingDistance(s, n) == 1) seen[n] = true, queue[tail++] = n;
      }
      uint8_t route[64];
      std::memset(route, 0xEE, sizeof route);
      const bool got = postable::Unchanged(p, "FindSafeWhiteKingRoute", [&] {
        return FindSafeWhiteKingRoute(p, static_cast<uint8_t>(wk), static_cast<uint8_t>(to), route, &forbidden);
      });
      if (!got) {
        ++none;
        EXPECT_EQ(route[0], 0xEE) << "route written on failure";
        continue;
      }
      ++found;
      EXPECT_TRUE(reach);
      ASSERT_EQ(route[0], wk);
      int i = 1;
      for (; i < 64 && route[i] != to; ++i) {
        EXPECT_TRUE(safe[route[i]]) << int(route[i]);
        EXPECT_EQ(KingDistance(route[i - 1], route[i]), 1);
      }
      ASSERT_LT(i, 64);
      EXPECT_LE(KingDistance(route[i - 1], to), 1);
    }
  });
  EXPECT_GT(found, 100);
  EXPECT_GT(none, 10);
}

}  // namespace
