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
      {"7k/p7/8/1P6/8/8/8/4K3 w - -", "", {}, 0},      // a black man ahead on a neighbouring file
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
  postable::RunTable("CanWhitePawnReachEighthRankSafely", {
      {"4k3/8/2P5/8/8/8/8/4K3 w - -", "", {SquareOf(2, 5)}, 1},
      {"4k3/8/2P5/8/8/8/8/1r2K3 w - -", "", {SquareOf(2, 5)}, 1},   // the rook reaches neither c7 nor c8
      {"4k3/8/2P5/8/8/8/8/2r1K3 w - -", "", {SquareOf(2, 5)}, 0},   // the rook behind the pawn takes on c7 and c8
      {"4k3/8/2P5/8/8/8/8/7K w - -", "", {SquareOf(2, 5)}, 1},
      {"3rk3/8/2P5/8/8/8/8/7K w - -", "", {SquareOf(2, 5)}, 0},     // c7 safe, c8 not: both are needed
      {"4k3/8/4P3/8/8/8/8/7K w - -", "", {SquareOf(4, 5)}, 0},      // e7 next to the king
      {"4k3/8/8/8/2P5/8/8/4K3 w - -", "", {SquareOf(2, 3)}, 0},     // below the 6th rank
  }, [](TChessboard* p, const TCase& c) { return int(CanWhitePawnReachEighthRankSafely(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

}  // namespace
