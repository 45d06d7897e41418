// King-zone squares gained by a move: hand rows for the walks, the knight and captures.
#include <gtest/gtest.h>

#include "search/predicates/KingZoneGain.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int Gained(TChessboard* p, const TCase& c) {
  return CountKingZoneSquaresGainedByMove(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1)), c.Move());
}

TEST(KingZoneGain, TableRows) {
  const std::vector<TCase> rows = {
      // A rook onto the file beside the king: d4, d5, d6...
      {"8/8/8/4k3/8/8/8/R6K w - -", "", {Sq("e5"), Sq("d1")}, 3, "a1d1"},
      // ...up to the first man.
      {"8/8/8/3pk3/8/8/8/R6K w - -", "", {Sq("e5"), Sq("d1")}, 2, "a1d1"},
      // A queen two files away on the king's rank: d5, e5 and one square of each diagonal.
      {"8/8/8/4k3/8/8/8/2Q4K w - -", "", {Sq("e5"), Sq("c5")}, 4, "c1c5"},
      // The knight's jump onto the king's square does not count, the one onto f4 does...
      {"8/8/8/4k3/8/8/1N6/7K w - -", "", {Sq("e5"), Sq("d3")}, 1, "b2d3"},
      // ...unless the bishop covers f4 as well.
      {"8/8/7B/4k3/8/8/1N6/7K w - -", "", {Sq("e5"), Sq("d3")}, 0, "b2d3"},
      // A capture: e4 and f4 were the rook's own squares before, d5 and d6 are new.
      {"8/8/8/4k3/3p3R/8/8/7K w - -", "", {Sq("e5"), Sq("d4")}, 2, "h4d4"},
      // Beside the king on its rank the rook counts its own square and the king's...
      {"8/8/8/4k3/8/8/8/3R3K w - -", "", {Sq("e5"), Sq("d5")}, 2, "d1d5"},
      // ...its own no more once a pawn covers it.
      {"8/8/8/4k3/2P5/8/8/3R3K w - -", "", {Sq("e5"), Sq("d5")}, 1, "d1d5"},
      // A black rook beside the white king, with Black's coverage.
      {"r6k/8/8/4K3/8/8/8/8 b - -", "", {Sq("e5"), Sq("d8")}, 3, "a8d8"},
  };
  postable::RunTable("CountKingZoneSquaresGainedByMove", rows, Gained);
}

// The lone-piece counts: a rook on d1 beside a king on e5 counts d4, d5 and d6; a bishop on c3
// d4 and the king's square; the black form beside the white king.
TEST(KingZoneGain, CoveredOnlyRows) {
  postable::RunTable("CountKingZoneSquaresCoveredOnlyByWhitePiece",
                     {
                         {"8/8/8/4k3/8/8/8/3R3K w - -", "", {Sq("e5"), Sq("d1")}, 3},
                         {"8/8/8/4k3/8/2B5/8/7K b - -", "", {Sq("e5"), Sq("c3")}, 2},
                     },
                     [](TChessboard* p, const TCase& c) {
                       return int(CountKingZoneSquaresCoveredOnlyByWhitePiece(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
                     });
  postable::RunTable("CountKingZoneSquaresCoveredOnlyByBlackPiece",
                     {{"3r3k/8/8/4K3/8/8/8/8 b - -", "", {Sq("e5"), Sq("d8")}, 3}},
                     [](TChessboard* p, const TCase& c) {
                       return int(CountKingZoneSquaresCoveredOnlyByBlackPiece(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
                     });
}

}  // namespace
