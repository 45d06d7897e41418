#include <gtest/gtest.h>

#include "search/predicates/TrappedPieces.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(TrappedPiecesTest, BishopCaughtOnEdge) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/1p6/1P6/B3K3 w", "", {Sq("a1")}, 1},    // the corner bishop behind a blocked pawn
      {"4k3/8/8/8/8/p1p5/1P6/B3K3 w", "", {Sq("a1")}, 0},   // the pawn may take: not blocked
      {"4k3/8/8/8/8/8/1P6/B3K3 w", "", {Sq("a1")}, 0},      // nothing in front of the pawn
      {"4k3/8/8/8/8/8/8/2B1K3 w", "", {Sq("c1")}, 0},       // next to free centre squares
      {"4k3/8/8/8/8/1p1p4/1P1P4/2B1K3 w", "", {Sq("c1")}, 1},  // both ways blocked
      {"4k3/8/8/8/p7/P7/8/1B2K3 w", "", {Sq("b1")}, 0},     // b1: c2 is free
      {"4k3/8/8/8/8/p1p5/P1P5/1B2K3 w", "", {Sq("b1")}, 1}, // a2 and c2 blocked
  };
  postable::RunTable("IsWhiteBishopCaughtOnEdge", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(IsWhiteBishopCaughtOnEdge(p, static_cast<uint8_t>(c.Arg(0))));
  });
}

}  // namespace
