#include <gtest/gtest.h>

#include "search/predicates/RookQueenEscapes.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// Arguments: first square, packed step back to the piece.
TEST(RookQueenEscapesTest, RookRows) {
  const std::vector<postable::TCase> rows = {
      {"r6k/1p6/p7/8/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 0},  // off the board or black men
      {"r6k/1p6/Q7/8/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 1},  // a queen to take
      {"r6k/1p6/N7/8/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 1},  // a knight to take
      {"r6k/1p6/B7/8/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 1},  // a loose bishop: a5 is free
      {"r6k/1p6/B7/1P6/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 0},  // the bishop guarded by a pawn
      {"r6k/1p6/B7/p7/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 0},  // a5 holds a black man
      {"r6k/8/8/8/8/8/8/7K w", "", {Sq("b8"), PackStep(-1, 0)}, 2},    // never back to a8
      {"r6k/8/8/8/8/8/8/1R5K w", "", {Sq("b8"), PackStep(-1, 0)}, 2},  // the far square counts at once
  };
  postable::RunTable("CountRookEscapeDirections", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CountRookEscapeDirections(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint16_t>(c.Arg(1))));
  });
}

TEST(RookQueenEscapesTest, QueenRows) {
  const std::vector<postable::TCase> rows = {
      {"qn5k/1p6/1p6/8/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 0},    // black men and the border
      {"qn5k/1p6/1Q6/8/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 1},    // a white queen next to it
      {"qn5k/1p6/1N6/2P5/8/8/8/7K w", "", {Sq("a7"), PackStep(0, 1)}, 0},  // a knight guarded by a pawn
      {"qn5k/1p6/8/8/8/8/8/6BK w", "", {Sq("a7"), PackStep(0, 1)}, 0},     // the diagonal held to g1
      {"qn5k/1p6/8/8/8/8/5B2/7K w", "", {Sq("a7"), PackStep(0, 1)}, 1},    // ... up to a loose bishop
      {"q6k/8/8/8/8/8/8/7K w", "", {Sq("b8"), PackStep(-1, 0)}, 2},        // neither back nor straight on
      {"q6k/8/8/8/8/8/K7/1R6 w", "", {Sq("b8"), PackStep(-1, 0)}, 1},      // the b-file held by the rook
  };
  postable::RunTable("CountQueenEscapeDirections", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CountQueenEscapeDirections(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint16_t>(c.Arg(1))));
  });
}

}  // namespace
