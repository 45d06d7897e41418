// White figure freedom: table rows of the boxed-in tests and the mate guard collection.
#include <gtest/gtest.h>

#include "board/SquareSets.h"
#include "search/predicates/WhiteFigureFreedom.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(WhiteFigureFreedom, Rows) {
  postable::RunTable("IsWhiteFigureBoxedIn",
                     {// b3: a white pawn blocked by a black pawn without a capture; c2: taken by a free
                      // black pawn.
                      {"7k/8/8/8/1p6/1P1p4/8/N6K w - - 0 1", "", {Sq("a1")}, 1},
                      // A black rook on a jump square: never boxed in.
                      {"7k/8/8/8/1p6/1P6/2r5/N6K w - - 0 1", "", {Sq("a1")}, 0},
                      // The rook in the corner behind its own pawn and king... the king's square is an exit.
                      {"7k/8/8/8/8/8/P7/RK6 w - - 0 1", "", {Sq("a1")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(IsWhiteFigureBoxedIn(p, c.Arg(0))); });
  postable::RunTable("CountBoxedInWhiteFigures",
                     {{"7k/8/8/8/8/PP6/KP6/8 w - - 0 1", "", {}, 0}, {"7k/8/8/8/1p6/1P1p4/8/N6K w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(CountBoxedInWhiteFigures(p)); });
  postable::RunTable("CollectMateGuardFigures",
                     {// Judged on the position before the move: f8 and h8 have no guard yet.
                      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {}, 0, "a1a8"},
                      // The queen on f7 alone guards g7, g8 and h7 before the rook's mate on the h-file.
                      {"7k/5Q2/8/8/8/8/8/R5K1 w - - 0 1", "", {}, 1, "a1h1"}},
                     [](TChessboard* p, const TCase& c) {
                       TSquareSet set{};
                       return int(CollectMateGuardFigures(p, &set, c.Move()));
                     });
}

TEST(WhiteFigureFreedom, WhiteManMobileRows) {
  postable::RunTable("IsWhiteManMobile",
                     {{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e1")}, 1},
                      // The king's flights are taken by the queen the bishop defends.
                      {"k7/8/8/8/8/2b5/1q6/K7 w - - 0 1", "", {Sq("a1")}, 0},
                      // A black pawn in front of the king does not freeze it.
                      {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", "", {Sq("e1")}, 1},
                      // The knight's jumps b3 and c2 are covered by black pawns.
                      {"4k3/8/8/8/p7/3p4/8/N6K w - - 0 1", "", {Sq("a1")}, 0},
                      {"4k3/8/8/8/8/8/8/N6K w - - 0 1", "", {Sq("a1")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(IsWhiteManMobile(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

}  // namespace
