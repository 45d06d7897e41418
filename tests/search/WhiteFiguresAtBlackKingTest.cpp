// White figures against the black king: the pawn checks and the white king's flight squares
// against the plain rules on playouts, and table rows of the edge cases.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "board/BoardTables.h"
#include "board/Move.h"
#include "board/SquareSets.h"
#include "search/predicates/WhiteFiguresAtBlackKing.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(WhiteFiguresAtBlackKing, PawnChecksAndKingFlightsEqualThePlainRulesOnPlayouts) {
  int positions = 0, checks = 0;
  postable::ForEachPlayoutPosition(7717, 10000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    ++positions;
    const uint8_t bk = p->BlackKingSquare();
    std::set<std::pair<int, int>> expected;
    if (RankOf(bk) >= 3) {
      for (const TMove& m : postable::OracleLegalMoves(p)) {
        if (p->m_aBoard[m.from] != WP || RankOf(m.to) != RankOf(bk) - 1 || std::abs(FileOf(m.to) - FileOf(bk)) != 1) continue;
        if (FileOf(m.to) != FileOf(m.from) && p->m_aBoard[m.to] == Empty) continue;  // en passant
        expected.insert({m.from, m.to});
      }
    }
    TMove out[MaxMoves];
    const uint8_t n = postable::Unchanged(p, "ListWhitePawnChecks", [&] { return ListWhitePawnChecks(p, out); });
    std::set<std::pair<int, int>> got;
    for (int i = 0; i < n; ++i) got.insert({out[i].from, out[i].to});
    ASSERT_EQ(got, expected) << GetFen(p, true);
    checks += n;
    bool flight = false;
    const uint8_t wk = p->WhiteKingSquare();
    for (int s = 0; s < 64; ++s)
      if (KingDistance(s, wk) == 1 && !IsWhitePiece(p->m_aBoard[s]) && !testboards::OracleAttackedBy(p->m_aBoard, s, false))
        flight = true;
    ASSERT_EQ(HasWhiteKingFlightSquare(p), flight) << GetFen(p, true);
  });
  EXPECT_GT(positions, 4000);
  EXPECT_GT(checks, 100);
}

TEST(WhiteFiguresAtBlackKing, Rows) {
  const auto pawnChecks = [](TChessboard* p, const TCase& c) {
    TMove out[MaxMoves];
    const uint8_t n = ListWhitePawnChecks(p, out);
    for (int i = 0; i < n; ++i)
      if (c.move && MoveToCoordinates(out[i]) == c.move) return 10 + n;
    return int(n);
  };
  postable::RunTable("ListWhitePawnChecks",
                     {{"8/8/8/4k3/8/8/3P4/K7 w - - 0 1", "", {}, 11, "d2d4"},
                      {"8/8/4k3/8/8/8/3P4/K7 w - - 0 1", "", {}, 0},
                      // In check by a rook on the black king's file... on the white king's rank:
                      // the push onto d4 blocks only when d4 lies between rook and king.
                      {"8/8/8/4k3/r6K/8/3P4/8 w - - 0 1", "", {}, 11, "d2d4"},
                      {"8/8/8/4k3/7K/8/3P4/7r w - - 0 1", "", {}, 0}},
                     pawnChecks);
  postable::RunTable("CanRookReachBlackKingZone",
                     {{"8/8/8/4k3/8/8/8/K7 w - - 0 1", "", {Sq("d5")}, 2},
                      {"8/8/8/4k3/8/8/8/K7 w - - 0 1", "", {Sq("e5")}, 2},
                      {"8/8/8/4k3/8/8/8/K7 w - - 0 1", "", {Sq("d1")}, 1},
                      {"8/8/8/4k3/3N4/8/8/K7 w - - 0 1", "", {Sq("d1")}, 1},   // d4 may be occupied
                      {"8/8/8/4k3/8/3P4/8/K7 w - - 0 1", "", {Sq("d1")}, 0},
                      {"8/8/8/4k3/8/8/8/K7 w - - 0 1", "", {Sq("a4")}, 1},
                      {"8/8/8/4k3/8/8/8/K7 w - - 0 1", "", {Sq("a1")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanRookReachBlackKingZone(p, c.Arg(0))); });
  postable::RunTable("HasWhiteRookBesideBlackKing",
                     {{"8/8/8/4k3/8/8/8/K2R4 w - - 0 1", "", {}, 1}, {"8/8/8/4k3/3N4/8/8/K2R4 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(HasWhiteRookBesideBlackKing(p)); });
  postable::RunTable("FindSoleGuardSquareNearBlackKing",
                     {// A knight with file plus rank distance above 5: 0 without looking.
                      {"7k/8/8/8/8/8/8/N3K3 w - - 0 1", "", {Sq("a1")}, 0},
                      // The rook on d1 alone guards d4 (first in the order d4, d5, d6).
                      {"8/8/8/4k3/8/8/8/K2R4 w - - 0 1", "", {Sq("d1")}, Sq("d4")},
                      {"8/8/8/4k3/8/8/2N5/K2R4 w - - 0 1", "", {Sq("d1")}, Sq("d5")}},
                     [](TChessboard* p, const TCase& c) {
                       TSquareSet set{};
                       const uint8_t r = FindSoleGuardSquareNearBlackKing(p, c.Arg(0), &set);
                       return r ? int(set.m_aSquares[0]) : 0;
                     });
  postable::RunTable("IsWhiteQueenLost",
                     {// Not attacked: false.
                      {"7k/8/8/8/8/3Q4/8/K7 w - - 0 1", "", {}, 0},
                      // Attacked by a rook, with a safe square to go to: false.
                      {"3r3k/8/8/8/8/3Q4/8/K7 w - - 0 1", "", {}, 0},
                      // An undefended checker that the queen can take: false.
                      {"7k/8/8/8/8/8/8/Kr1Q4 w - - 0 1", "", {}, 0},
                      // Double check with the queen attacked: true.
                      {"7k/8/8/8/8/1n6/3Q4/K6r w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) {
                       uint8_t out = 9;
                       return int(IsWhiteQueenLost(p, &out));
                     });
  // The white king stays on its square: the square behind it on a rook's check counts as free.
  postable::RunTable("HasWhiteKingFlightSquare", {{"7k/8/8/8/8/8/6PP/r5K1 w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(HasWhiteKingFlightSquare(p)); });
}

}  // namespace
