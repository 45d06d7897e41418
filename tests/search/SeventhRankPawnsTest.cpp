// Seventh-rank pawns against Black's figures and closed black pawn paths: table rows through
// the shared harness.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/SeventhRankPawns.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SeventhRankPawns, LoneGuardsOfPromotionSquares) {
  const std::vector<TCase> rows = {
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      {"7r/P7/4k3/8/8/8/8/4K3 w - - 0 1", "", {}, Sq("h8")},
      // The guard is defended by a bishop.
      {"7r/P7/4k3/4b3/8/8/8/4K3 w - - 0 1", "", {}, NoSquare},
      // Next to its king the guard counts only when White attacks it.
      {"2r5/P1k5/8/8/8/8/8/4K3 w - - 0 1", "", {}, NoSquare},
      {"2r5/P1k5/4B3/8/8/8/8/4K3 w - - 0 1", "", {}, Sq("c8")},
  };
  postable::RunTable("FindLoneBlackGuardOfPromotion", rows,
                     [](TChessboard* p, const TCase&) { return int(FindLoneBlackGuardOfPromotion(p)); });
}

TEST(SeventhRankPawns, CapturesAndGuards) {
  const std::vector<TCase> captures = {
      {"4k3/1P6/8/8/8/8/1r6/4K3 b - - 0 1", "", {Sq("b2")}, 1},
      {"4k3/1P6/8/8/1p6/8/1r6/4K3 b - - 0 1", "", {Sq("b2")}, 0},
      {"2k5/1P6/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("c8")}, 1},
      {"2k5/1P6/8/3B4/8/8/8/4K3 b - - 0 1", "", {Sq("c8")}, 0},
      {"4k3/1P6/3n4/8/8/8/8/4K3 b - - 0 1", "", {Sq("d6")}, 1},
      {"3k4/1P6/3n4/8/8/8/8/3RK3 b - - 0 1", "", {Sq("d6")}, 0},
      {"4k3/1P6/3n4/8/8/8/8/4K3 b - - 0 1", "", {Sq("d5")}, 0},
  };
  postable::RunTable("CanBlackFigureCaptureSeventhRankPawn", captures, [](TChessboard* p, const TCase& c) {
    return int(CanBlackFigureCaptureSeventhRankPawn(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> guards = {
      {"8/P7/4k3/8/8/8/7r/4K3 b - - 0 1", "", {Sq("h2")}, 1},
      // a8 already held by the bishop: nothing to guard.
      {"8/P7/4k3/8/4b3/8/7r/4K3 b - - 0 1", "", {Sq("h2")}, 0},
      {"8/P7/4k3/8/8/8/7p/4K3 b - - 0 1", "", {Sq("h2")}, 0},
  };
  postable::RunTable("CanBlackFigureGuardFreePromotionSquare", guards, [](TChessboard* p, const TCase& c) {
    return int(CanBlackFigureGuardFreePromotionSquare(p, uint8_t(c.Arg(0))));
  });
}

TEST(SeventhRankPawns, ClosedPawnPaths) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "", {Sq("a2"), 1}, 0},
      {"4k3/8/8/8/8/p7/P7/4K3 b - - 0 1", "", {Sq("a3"), 1}, 1},
      // The capture of the b2 knight opens the way.
      {"4k3/8/8/8/8/p7/PN6/4K3 b - - 0 1", "", {Sq("a3"), 1}, 0},
      {"4k3/8/8/8/8/p7/PN6/4K3 b - - 0 1", "", {Sq("e5"), 1}, 0},
  };
  postable::RunTable("IsBlackPawnPathClosed", rows, [](TChessboard* p, const TCase& c) {
    return int(IsBlackPawnPathClosed(p, uint8_t(c.Arg(0)), c.Arg(1) != 0));
  });
}

}  // namespace
