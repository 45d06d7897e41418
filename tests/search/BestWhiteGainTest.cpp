// What White wins among listed black men, and white moves that let the black king out: table
// rows through the shared harness.
#include <gtest/gtest.h>

#include <vector>

#include "search/predicates/BlackFigureAttacks.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(BestWhiteGain, ReleaseOfKingSquares) {
  const std::vector<TCase> rows = {
      // The rook alone guards the knight next to the black king: leaving the rank frees it.
      {"R5Nk/8/8/p7/8/8/8/K7 w - - 0 1", "", {Sq("a8"), Sq("a5")}, 1},
      {"R5Nk/5K2/8/p7/8/8/8/8 w - - 0 1", "", {Sq("a8"), Sq("a5")}, 0},
  };
  postable::RunTable("DoesMoveReleaseBlackKingSquares", rows, [](TChessboard* p, const TCase& c) {
    return int(DoesMoveReleaseBlackKingSquares(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

TEST(BestWhiteGain, Gains) {
  // Args: the square, its flag, the extra material, the table switch.
  const std::vector<TCase> rows = {
      // A rook attacked twice and defended by the king alone: 12, with the table 10.
      {"4k3/R3r2R/8/8/8/8/8/K7 w - - 0 1", "", {Sq("e7"), 0, 0, 0}, 12},
      {"4k3/R3r2R/8/8/8/8/8/K7 w - - 0 1", "", {Sq("e7"), 0, 0, 1}, 10},
      // The single attacker may not leave: the black king would take the knight.
      {"R5Nk/8/8/p7/8/8/8/K7 w - - 0 1", "", {Sq("a5"), 0, 0, 0}, 0},
      {"R5Nk/5K2/8/p7/8/8/8/8 w - - 0 1", "", {Sq("a5"), 0, 0, 0}, 4},
      // A flagged knight attacked by a pawn: worth a rook without heavy pieces or extra material.
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "", {Sq("d5"), 1, 0, 0}, 12},
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "", {Sq("d5"), 1, 1, 0}, 8},
      // A defended man with one attacker: nothing.
      {"4k3/4r3/8/8/8/8/8/K3R3 w - - 0 1", "", {Sq("e7"), 0, 0, 0}, 0},
  };
  postable::RunTable("GetBestWhiteGain", rows, [](TChessboard* p, const TCase& c) {
    const uint8_t square = uint8_t(c.Arg(0)), flag = uint8_t(c.Arg(1));
    return int(GetBestWhiteGain(p, 1, &square, &flag, uint8_t(c.Arg(2)), uint8_t(c.Arg(3))));
  });
}

}  // namespace
