// Black pawns holding the centre: the central points, the extra points with three, and pawns
// pinned against their king.
#include <gtest/gtest.h>

#include "search/predicates/PawnCentre.h"
#include "tests/search/PositionTable.h"

namespace {

TEST(PawnCentre, Rows) {
  postable::RunTable("DoBlackPawnsControlCentre", {
      // c6, d6, d5, c5: all four central squares.
      {"7k/8/2pp4/2pp4/8/8/8/K7 w - - 0 1", "", {}, 1},
      // c6, d6, d5: three, with c5 and c4 beside them.
      {"7k/8/2pp4/3p4/8/8/8/K7 w - - 0 1", "", {}, 1},
      // c6 and d6: two central points only.
      {"7k/8/2pp4/8/8/8/8/K7 w - - 0 1", "", {}, 0},
      // d6, f5, g5 and e6, whose point on d5 makes the third central one (with c5 and f4 beside).
      {"6k1/8/3pp3/5pp1/8/8/8/K7 w - - 0 1", "", {}, 1},
      // e6 pinned along a2-g8 by Bc4 still takes towards d5.
      {"6k1/8/3pp3/5pp1/2B5/8/8/K7 w - - 0 1", "", {}, 1},
      // Pinned on the e-file by Re1 it does not.
      {"4k3/8/3pp3/5pp1/8/8/8/K3R3 w - - 0 1", "", {}, 0},
      {"4k3/8/3pp3/5pp1/8/8/8/K7 w - - 0 1", "", {}, 1},
      // No black pawn.
      {"4k3/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 0},
  }, [](TChessboard* p, const postable::TCase&) { return int(DoBlackPawnsControlCentre(p)); });
}

}  // namespace
