// Black men near their king: table rows of the edge cases.
#include <gtest/gtest.h>

#include "search/predicates/BlackMenNearKing.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(BlackMenNearKing, Rows) {
  postable::RunTable("CanBlackFigureReachKingZone",
                     {// A knight three files and three ranks away: false without looking.
                      {"8/8/8/4k3/8/8/8/1n4K1 w - - 0 1", "", {F("b1"), R("b1")}, 0},
                      {"8/8/8/4k3/8/8/2n5/6K1 w - - 0 1", "", {F("c2"), R("c2")}, 1},
                      // A rook on the next file whose path ends on a white man next to the king.
                      {"8/8/8/4k3/3N4/8/7K/3r4 w - - 0 1", "", {F("d1"), R("d1")}, 1},
                      {"8/8/8/4k3/3p4/8/7K/3r4 w - - 0 1", "", {F("d1"), R("d1")}, 0},
                      {"8/8/8/4k3/8/8/8/b5K1 w - - 0 1", "", {F("a1"), R("a1")}, 1},
                      {"8/8/8/4k3/8/1p6/8/6K1 w - - 0 1", "", {F("b3"), R("b3")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanBlackFigureReachKingZone(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("DoesBlackEnPassantGiveCheck",
                     {{"8/7k/8/8/K1p4r/8/1P6/8 w - - 0 1", "b2b4", {}, 1, "c4b3"},
                      {"8/7k/8/8/K1p5/8/1P6/8 w - - 0 1", "b2b4", {}, 0, "c4b3"}},
                     [](TChessboard* p, const TCase& c) { return int(DoesBlackEnPassantGiveCheck(p, c.Move())); });
  postable::RunTable("MaxSafeBlackPromotionGain",
                     {// A safe capture of a bishop on the promotion square: 8 + 3.
                      {"7k/8/8/8/8/8/p7/1B4K1 b - - 0 1", "", {}, 11},
                      {"7k/8/8/8/8/8/p7/6K1 b - - 0 1", "", {}, 8},
                      {"7k/8/8/8/8/8/p7/R5K1 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(MaxSafeBlackPromotionGain(p)); });
  postable::RunTable("HasBlackPawnCoverNearKing",
                     {// A pawn that moved next to the king below the given depth.
                      {"6k1/6p1/8/8/8/8/8/K7 w - - 0 1", "a1b1 g7g6", {41}, 1},
                      // The given count reached at once: false.
                      {"6k1/6p1/8/8/8/8/8/K7 w - - 0 1", "a1b1 g7g6", {39}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackPawnCoverNearKing(p, static_cast<uint16_t>(c.Arg(0)))); });
}

}  // namespace
