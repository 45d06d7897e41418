#include <gtest/gtest.h>

#include "search/predicates/SafeInterposition.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// Arguments: the two squares; a fourth column of 1 asks the through-own-men twin.
TEST(SafeInterpositionTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/8/8/R3K3 w", "", {Sq("d4"), Sq("e4")}, 0},         // nothing between
      {"4k3/8/8/8/8/8/8/2R1K3 w", "", {Sq("a5"), Sq("e5")}, 1},        // Rc5, unattacked
      {"4k3/4b3/8/8/8/8/8/2R1K3 w", "", {Sq("a5"), Sq("e5")}, 0},      // the bishop takes on c5
      {"4k3/4b3/8/8/N7/8/8/2R1K3 w", "", {Sq("a5"), Sq("e5")}, 1},     // ... a defended blocker stays
      {"8/2P5/7k/8/8/8/8/4K3 w", "", {Sq("a8"), Sq("g8")}, 1},         // the pawn blocks as a queen
      {"4k3/8/8/b7/8/8/8/2R1K3 w", "", {Sq("a5"), Sq("e1")}, 0},       // in check: Rc3 is lost
      {"4k3/8/8/b7/8/8/8/1NR1K3 w", "", {Sq("a5"), Sq("e1")}, 1},      // ... Nd2 next to the king
      {"4k3/8/8/8/8/8/8/R3K3 w", "", {Sq("c5"), Sq("c8")}, 0},         // c6, c7 out of the rook's reach
      {"4k3/8/8/8/8/2N5/8/2R1K3 w", "", {Sq("c2"), Sq("c4")}, 0},      // c3 holds a white man
      {"4k3/8/8/8/8/2N5/8/2R1K3 w", "", {Sq("c2"), Sq("c4"), 1}, 1},   // the twin tries it (the rook's line)
  };
  postable::RunTable("CanWhiteInterposeSafely", rows, [](TChessboard* p, const postable::TCase& c) {
    const uint8_t a = static_cast<uint8_t>(c.Arg(0)), b = static_cast<uint8_t>(c.Arg(1));
    return static_cast<int>(c.Arg(2) ? CanWhiteInterposeSafelyThroughOwnMen(p, a, b) : CanWhiteInterposeSafely(p, a, b));
  });
}

TEST(SafeInterpositionTest, WhitePiecesAfterMove) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/8/8/2R1K3 w", "", {Sq("c8")}, 1, "c1c5"},
      {"4k3/8/8/8/8/8/8/2R1K3 w", "", {Sq("a1")}, 0, "c1c5"},  // the rook left the first rank
      {"4k3/8/8/8/8/8/8/2R1K3 w", "", {Sq("d2")}, 0, "c1c5"},  // the king does not count
  };
  postable::RunTable("IsSquareAttackedByWhitePiecesAfterMove", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(IsSquareAttackedByWhitePiecesAfterMove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), c.Move()));
  });
}

}  // namespace
