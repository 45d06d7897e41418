// White pieces near the black king: table rows, the reaching lists against the plain rules on
// playouts, and the distance order of squares.
#include <gtest/gtest.h>

#include "board/SquareSets.h"
#include "search/predicates/WhitePiecesNearBlackKing.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(WhitePiecesNearBlackKing, Rows) {
  postable::RunTable("DoesWhiteFigureReachBlackKingZone",
                     {{"8/8/8/4k3/8/8/4P3/K7 w - - 0 1", "", {F("e2"), R("e2")}, 0},
                      {"8/8/8/4k3/8/1N6/8/K7 w - - 0 1", "", {F("b3"), R("b3")}, 1},
                      {"8/8/8/4k3/8/N7/8/K7 w - - 0 1", "", {F("a3"), R("a3")}, 0},
                      // A rook three files away on the rank next to the king behind a white queen: still; behind a
                      // black man: not.
                      {"8/8/4k3/1RQ5/8/8/8/K7 w - - 0 1", "", {F("b5"), R("b5")}, 1},
                      {"8/8/4k3/1Rn5/8/8/8/K7 w - - 0 1", "", {F("b5"), R("b5")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(DoesWhiteFigureReachBlackKingZone(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("CanWhitePieceStepNextToBlackKing",
                     {// A rook next to the king answers from its four neighbours only.
                      {"8/8/8/4k3/3R4/8/8/K7 w - - 0 1", "", {F("d4"), R("d4")}, 1},
                      {"8/8/8/3pk3/2pRp3/3p4/8/K7 w - - 0 1", "", {F("d4"), R("d4")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanWhitePieceStepNextToBlackKing(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("IsWhitePieceNearBlackKing",
                     {// A bishop four ranks below the king on its file: by the squares one rank up.
                      {"4k3/8/8/8/4B3/8/8/K7 w - - 0 1", "", {F("e4"), R("e4")}, 1},
                      {"4k3/8/8/3p1p2/4B3/8/8/K7 w - - 0 1", "", {F("e4"), R("e4")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(IsWhitePieceNearBlackKing(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("ListWhiteQueensReachingSquare", {{"4k3/8/8/8/8/8/8/K7 w - - 0 1", "", {F("e4"), R("e4")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(ListWhiteQueensReachingSquare(p, c.Arg(0), c.Arg(1), nullptr)); });
}

TEST(WhitePiecesNearBlackKing, SquaresSortByDistance) {
  TSquareSet set{};
  for (const char* s : {"d8", "f5", "c6", "c6", "f4"}) AddSquareToSet(&set, Sq(s));
  SortSquaresByDistance(&set, Sq("d4"));
  // Keys from d4: f4 34, f5 35, c6 35, d8 68; the repeated c6 goes and the count follows.
  ASSERT_EQ(set.m_nCount, 4);
  EXPECT_EQ(set.m_aSquares[0], Sq("f4"));
  EXPECT_EQ(set.m_aSquares[1], Sq("f5"));
  EXPECT_EQ(set.m_aSquares[2], Sq("c6"));
  EXPECT_EQ(set.m_aSquares[3], Sq("d8"));
}

TEST(WhitePiecesNearBlackKing, ReachingListsEqualThePlainRulesOnPlayouts) {
  postable::ForEachPlayoutPosition(2718, 2000, [&](TChessboard* p) {
    for (int t = 0; t < 64; ++t) {
      int counts[3] = {0, 0, 0};
      for (int s = 0; s < 64; ++s) {
        const PieceCode c = p->m_aBoard[s];
        const int k = c == WR ? 0 : c == WB ? 1 : c == WQ ? 2 : -1;
        if (k < 0 || s == t || !testboards::OracleAttacks(p->m_aBoard, s, t)) continue;
        if (!testboards::OraclePinnedFor(p->m_aBoard, s, t)) ++counts[k];
      }
      ASSERT_EQ(ListWhiteRooksReachingSquare(p, FileOf(t), RankOf(t), nullptr), counts[0]) << GetFen(p, true) << " " << t;
      ASSERT_EQ(ListWhiteBishopsReachingSquare(p, FileOf(t), RankOf(t), nullptr), counts[1]) << GetFen(p, true) << " " << t;
      ASSERT_EQ(ListWhiteQueensReachingSquare(p, FileOf(t), RankOf(t), nullptr), counts[2]) << GetFen(p, true) << " " << t;
    }
  });
}

// Bishop moves from a start square to the bishop on t (negative: not reached).
TEST(WhitePiecesNearBlackKing, BishopRouteMapRows) {
  postable::RunTable("ExpandWhiteBishopRouteMap",
                     {{"4k3/8/8/8/8/8/8/K6B w - - 0 1", "", {Sq("a8"), Sq("h1")}, 1},
                      {"4k3/8/8/8/8/8/8/K6B w - - 0 1", "", {Sq("a7"), Sq("h1")}, -1},   // the other colour
                      {"4k3/8/8/8/8/7B/8/K7 w - - 0 1", "", {Sq("a8"), Sq("h3")}, 2},    // by g2
                      // The rook guards g2: no stop there, the way goes by e4 and f5 (or b7, c8).
                      {"4k1r1/8/8/8/8/7B/8/K7 w - - 0 1", "", {Sq("a8"), Sq("h3")}, 3},
                      // A black man on the only diagonal ends the walk there.
                      {"4k3/1p6/8/8/8/8/8/K6B w - - 0 1", "", {Sq("a8"), Sq("h1")}, -1},
                      // t itself is entered whoever holds it.
                      {"4k3/1p6/8/8/8/8/8/K6B w - - 0 1", "", {Sq("a8"), Sq("b7")}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       int8_t d[64];
                       for (int8_t& x : d) x = -1;
                       TSquareList frontier{};
                       d[c.Arg(0)] = 0;
                       AddSquareToList(&frontier, static_cast<uint8_t>(c.Arg(0)));
                       ExpandWhiteBishopRouteMap(p, d, &frontier, static_cast<uint8_t>(c.Arg(1)));
                       EXPECT_EQ(frontier.m_nCount, 0);
                       return int(d[c.Arg(1)] < 0 ? -1 : d[c.Arg(1)]);
                     });
}

}  // namespace
