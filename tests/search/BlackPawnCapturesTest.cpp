// Black pawn captures under pins and the white knights as sole guards near the black king:
// table rows through the shared harness.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/BlackPawnCaptures.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(BlackPawnCaptures, CapturesUnderPins) {
  const std::vector<TCase> diagonal = {
      {"4k3/8/8/3p4/2N1K3/8/8/8 w - - 0 1", "", {Sq("d5")}, 1},
      // Only the white king: not a figure capture.
      {"4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", "", {Sq("d5")}, 0},
      // Pinned on the a8-d5 diagonal: only the capture along it.
      {"k7/1p6/N1N5/3B4/8/8/8/4K3 w - - 0 1", "", {Sq("b7")}, 1},
      {"k7/1p6/N7/3B4/8/8/8/4K3 w - - 0 1", "", {Sq("b7")}, 0},
  };
  postable::RunTable("CanBlackPawnCaptureOnDiagonal", diagonal, [](TChessboard* p, const TCase& c) {
    return int(CanBlackPawnCaptureOnDiagonal(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> any = {
      {"4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", "", {}, 1},
      {"k7/1p6/N7/3B4/8/8/8/4K3 w - - 0 1", "", {}, 0},
      {"4k3/8/8/8/4K3/8/8/8 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("CanBlackPawnCaptureWhiteFigure", any,
                     [](TChessboard* p, const TCase&) { return int(CanBlackPawnCaptureWhiteFigure(p)); });
}

TEST(BlackPawnCaptures, KnightsAsSoleGuards) {
  const std::vector<TCase> rows = {
      {"8/8/5k2/8/8/8/8/K7 w - - 0 1", "", {}, 1},
      {"8/8/5k2/8/3N4/8/8/K7 w - - 0 1", "", {}, 1},
      // e6 shared with the king; f5 still the knight's alone; f5 also held by a rook.
      {"8/3K4/5k2/8/3N4/8/8/8 w - - 0 1", "", {}, 1},
      {"8/3K4/5k2/7R/3N4/8/8/8 w - - 0 1", "", {}, 0},
      // Four steps away; three files and three ranks away.
      {"8/8/5k2/8/8/1N6/8/K7 w - - 0 1", "", {}, 0},
      {"8/8/5k2/8/8/2N5/8/K7 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("AreWhiteKnightsSoleGuardsNearBlackKing", rows,
                     [](TChessboard* p, const TCase&) { return int(AreWhiteKnightsSoleGuardsNearBlackKing(p)); });
}

}  // namespace
