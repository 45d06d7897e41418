// White promotions with check, by tables.
#include <gtest/gtest.h>

#include "search/predicates/CheckingPromotions.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(CheckingPromotions, EdgeCaseTable) {
  postable::RunTable("CanWhitePawnPromoteWithCheck", {
      // Captures on a8 or c8 checking along the 8th rank count even when the queen can be taken.
      {"r1n1k3/1P6/8/8/8/8/8/4K3 w - -", "", {Sq("b7")}, 1},
      {"2r1k3/1P6/8/8/8/8/8/4K3 w - -", "", {Sq("b7")}, 1},
      // A push with a direct check needs the new queen safe or protected.
      {"3rk3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c7")}, 1},         // cxd8=Q+
      {"4k3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c7")}, 1},          // c8=Q+ safe
      {"4k3/2P5/8/8/8/8/8/2r1K3 w - -", "", {Sq("c7")}, 0},        // the rook on c1 takes the new queen
      {"4k3/2P5/8/8/8/8/8/2rRK3 w - -", "", {Sq("c7")}, 0},
      {"4k3/2P5/8/8/8/8/R7/2r1K3 w - -", "", {Sq("c7")}, 0},
      // A push uncovering a rook along the 7th rank counts when c8 is not next to the black king.
      {"8/R1P4k/8/8/8/8/8/4K3 w - -", "", {Sq("c7")}, 1},
      {"8/R1P1k3/8/8/8/8/8/4K3 w - -", "", {Sq("c7")}, 1},
      {"8/R1Pk4/8/8/8/8/8/4K3 w - -", "", {Sq("c7")}, 0},          // c8 next to the king and not covered
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("c7")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhitePawnPromoteWithCheck(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace
