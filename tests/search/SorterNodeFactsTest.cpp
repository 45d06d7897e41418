// Node facts of the black-reply sorter built on outside tests: the endangered figure, the
// king-zone capture and the black queen of interest.
#include <gtest/gtest.h>

#include <vector>

#include "search/sorters/SorterEntryFacts.h"
#include "tests/TestSquares.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SorterNodeFacts, EndangeredFigure) {
  // args: light scoring, promotion threat, black flights.
  const char* loose = "7b/8/6k1/3n4/8/8/8/3R3K b - -";
  const std::vector<TCase> rows = {
      {loose, "", {0, 0, 8}, Sq("d5")},
      {loose, "", {0, 0, 3}, 255},
      {loose, "", {1, 0, 8}, 255},
      {loose, "", {0, 1, 8}, 255},
      // Defended by the bishop: nothing to win.
      {"8/8/6k1/3n4/2b5/8/8/3R3K b - -", "", {0, 0, 8}, 255},
      // A single black figure is never asked about.
      {"8/8/6k1/3n4/8/8/8/3R3K b - -", "", {0, 0, 8}, 255},
  };
  postable::RunTable("FindEndangeredFigureFact", rows, [](TChessboard* p, const TCase& row) {
    return int(FindEndangeredFigureFact(p, row.Arg(0) != 0, row.Arg(1) != 0, uint8_t(row.Arg(2))));
  });
}

TEST(SorterNodeFacts, KingZoneCapture) {
  // args: light scoring.
  const std::vector<TCase> rows = {
      {"4k3/4n3/8/8/8/8/8/K3R3 b - -", "", {0}, 1},
      {"4k3/4n3/8/8/8/8/8/K3R3 b - -", "", {1}, 0},
      // The bishop also guards the knight.
      {"4kb2/4n3/8/8/8/8/8/K3R3 b - -", "", {0}, 0},
      // A second white attacker behind the first.
      {"4k3/4n3/8/8/8/8/4R3/K3R3 b - -", "", {0}, 0},
  };
  postable::RunTable("IsKingZoneCaptureFact", rows,
                     [](TChessboard* p, const TCase& row) { return int(IsKingZoneCaptureFact(p, row.Arg(0) != 0)); });
}

TEST(SorterNodeFacts, BlackQueenOfInterest) {
  // args: reduced scoring.
  const std::vector<TCase> rows = {
      // White has a rook and Black one queen among few figures: the first black queen.
      {"q6k/8/8/8/8/8/8/1RK5 b - -", "", {0}, Sq("a8")},
      {"q6k/8/8/8/8/8/8/1RK5 b - -", "", {1}, 255},
      // No black queen.
      {"r6k/8/8/8/8/8/8/1RK5 b - -", "", {0}, 255},
      // A queen and a rook for Black: only a central queen would count.
      {"q5rk/8/8/8/8/8/8/1RK5 b - -", "", {0}, 255},
      // White without a queen or rook and fewer than three figures.
      {"q6k/8/8/8/8/8/8/1NBK4 b - -", "", {0}, 255},
      // Three white minor pieces are enough.
      {"q6k/8/8/8/8/8/8/1NBBK3 b - -", "", {0}, Sq("a8")},
  };
  postable::RunTable("FindBlackQueenOfInterest", rows,
                     [](TChessboard* p, const TCase& row) { return int(FindBlackQueenOfInterest(p, row.Arg(0) != 0)); });
}

}  // namespace
