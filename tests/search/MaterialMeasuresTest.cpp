// Material and exchange measures: table rows through the shared harness (position unchanged).
#include <gtest/gtest.h>

#include "search/predicates/MaterialMeasures.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(MaterialMeasures, Rows) {
  postable::RunTable("IsBlackMaterialAheadByThird",
                     {
                         {"4k3/pppp4/8/8/8/8/8/1N2K3 w - - 0 1", "", {}, 0},
                         {"4k3/ppppp3/8/8/8/8/8/1N2K3 w - - 0 1", "", {}, 1},
                     },
                     [](TChessboard* p, const TCase&) { return int(IsBlackMaterialAheadByThird(p)); });
  postable::RunTable("GetSingleWhiteFigureSquare",
                     {
                         {"4k3/8/8/8/3Q4/8/8/R3K2R w - - 0 1", "", {}, Sq("d4")},
                         {"4k3/8/8/8/3B4/8/8/1N2K3 w - - 0 1", "", {}, 255},
                         {"4k3/8/8/8/8/8/PPP5/4K2R w - - 0 1", "", {}, Sq("h1")},
                         {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", "", {}, Sq("f1")},
                     },
                     [](TChessboard* p, const TCase&) { return int(GetSingleWhiteFigureSquare(p)); });
  postable::RunTable("IsLastMovedUnitLostInExchange",
                     {
                         // A black knight takes a white knight: an even trade is never lost.
                         {"4k3/8/8/3N4/8/4n3/8/K7 b - - 0 1", "e3d5", {}, 0},
                         // A white knight takes a black knight that a black pawn guards.
                         {"4k3/8/2p5/3n4/8/4N3/8/K7 w - - 0 1", "e3d5", {}, 1},
                         // A black rook steps next to a white queen with no defender.
                         {"4k3/8/8/8/8/Q7/K7/3r4 b - - 0 1", "d1c1", {}, 1},
                         // ... next to its own king, attacked once: not lost.
                         {"8/8/8/8/8/Q7/K2k4/3r4 b - - 0 1", "d1c1", {}, 0},
                     },
                     [](TChessboard* p, const TCase&) { return int(IsLastMovedUnitLostInExchange(p)); });
  postable::RunTable("CountWhiteFiguresAttackedByBlackKnight",
                     {
                         {"4k3/4n3/8/3R1R2/8/8/8/K3R3 w - - 0 1", "", {Sq("e7")}, 0},
                         {"4k3/4n3/8/3R1R2/8/8/R7/K7 w - - 0 1", "", {Sq("e7")}, 2},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(CountWhiteFiguresAttackedByBlackKnight(p, static_cast<uint8_t>(row.Arg(0))));
                     });
  postable::RunTable("FindMostValuableWhiteFigureTarget",
                     {
                         {"4k3/8/8/3q2N1/8/8/3R4/K7 w - - 0 1", "", {Sq("d5")}, Sq("d2")},
                         // The pinned rook may not take the queen on a7; it takes its pinner.
                         {"4k3/Q3r3/8/8/8/8/8/K3R3 w - - 0 1", "", {Sq("e7")}, Sq("e1")},
                         {"4k3/8/8/3q4/8/8/8/K7 w - - 0 1", "", {Sq("d5")}, 255},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(FindMostValuableWhiteFigureTarget(p, static_cast<uint8_t>(row.Arg(0))));
                     });
}

}  // namespace
