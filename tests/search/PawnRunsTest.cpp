// The rule of the square and the pawn boxes around the black king, by tables.
#include <gtest/gtest.h>

#include "search/predicates/PawnRuns.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

TEST(PawnRuns, EdgeCaseTables) {
  postable::RunTable("IsSomeWhitePawnUnstoppable", {
      {"3k4/8/1P6/8/8/8/8/4K3 w - -", "", {}, 0},      // two files from the pawn on the 6th rank
      {"4k3/8/1P6/8/8/8/8/4K3 w - -", "", {}, 1},      // three files
      {"4k3/p7/1P6/8/8/8/8/4K3 w - -", "", {}, 0},     // a black man ahead on a neighbouring file
      {"4k3/8/1P6/8/8/8/8/r3K3 w - -", "", {}, 0},     // Black has a figure
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(IsSomeWhitePawnUnstoppable(p)); });
  postable::RunTable("CountWhitePawnsInBlackKingBox", {
      {"8/8/8/4k3/8/8/3P4/4K3 w - -", "", {1}, 1},     // the 3rd-rank bound is widened to the 2nd
      {"8/8/4k3/8/8/3P4/8/4K3 w - -", "", {1}, 0},      // from the 6th rank the box starts on the 4th
  }, [](TChessboard* p, const TCase& c) { return int(CountWhitePawnsInBlackKingBox(p, c.Arg(0))); });
  postable::RunTable("CountBlackPawnsInBlackKingBox", {
      {"8/8/8/4k3/2p5/8/p7/4K3 w - -", "", {1}, 1},
      {"8/8/8/4k3/2p5/8/p7/4K3 w - -", "", {3}, 2},
  }, [](TChessboard* p, const TCase& c) { return int(CountBlackPawnsInBlackKingBox(p, c.Arg(0))); });
}

}  // namespace
