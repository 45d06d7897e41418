#include <gtest/gtest.h>

#include "search/PositionTests.h"
#include "search/predicates/CaptureAroundMove.h"
#include "tests/search/PositionTable.h"

namespace {

TEST(CaptureAroundMoveTest, MovedWhitePieceCapturable) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/8/8/3RK3 w", "", {}, 1, "d1d7"},       // next to the king, uncovered
      {"4k3/8/1N6/8/8/8/8/3RK3 w", "", {}, 0, "d1d7"},     // ... covered by the knight
      {"4k3/8/8/8/8/8/8/3RK3 w", "", {}, 0, "d1d3"},       // nothing attacks d3
      {"r3k3/8/2N5/8/8/8/8/4K3 w", "", {}, 1, "c6a5"},     // the rook takes on a5
      {"r3k3/8/2N5/8/B7/8/8/4K3 w", "", {}, 0, "c6a5"},    // ... but the move unmasks the bishop
      {"r3k3/8/2N5/8/b7/8/8/4K3 w", "", {}, 1, "c6a5"},    // a black man behind does not check
      {"r3k3/8/2N5/8/R7/8/8/4K3 w", "", {}, 1, "c6a5"},    // a rook behind on a diagonal does not
      {"4k3/8/8/q7/8/8/4N3/4R1K1 w", "", {}, 0, "e2c3"},   // leaving the file unmasks the rook
      {"r3k3/3p4/8/8/8/8/8/R3K3 w", "", {}, 1, "a1a7"},    // the rook attacks a7 from a8
  };
  postable::RunTable("IsMovedWhitePieceCapturable", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(IsMovedWhitePieceCapturable(p, c.Move()));
  });
}

TEST(CaptureAroundMoveTest, BlackCapturesLastMovedFigure) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/8/4P3/4K3 w", "e2e4", {}, 0},             // a pawn move
      {"4k3/8/8/3n4/8/2b5/8/2R1K3 w", "c1c3", {}, 0},         // the rook took a bishop
      {"4k3/8/8/3n4/8/8/8/2R1K3 w", "c1c3", {}, 1},           // the knight takes the rook
      {"4k3/8/8/8/8/8/8/2R1K3 w", "c1c3", {}, 0},             // nothing attacks c3
      {"4k3/8/8/8/8/8/8/3RK3 w", "d1d7", {}, 1},              // the king takes
      {"4k3/8/8/8/8/8/8/3RK3 w", "d1d8", {}, 1},              // ... the checking rook
      {"4k3/8/8/B7/8/8/8/3RK3 w", "d1d8", {}, 0},             // ... not when it is guarded
      {"r3k3/8/2N5/8/B7/8/8/4K3 w", "c6a5", {}, 0},           // in check from elsewhere
      {"4k3/3p4/8/8/8/8/8/3RK3 w", "d1d7", {}, 0},            // took a pawn next to the king
      {"4k3/8/2b5/8/8/8/8/3RK3 w", "d1d7", {}, 1},            // the bishop takes
  };
  postable::RunTable("CanBlackCaptureLastMovedWhiteFigure", rows, [](TChessboard* p, const postable::TCase&) {
    return static_cast<int>(CanBlackCaptureLastMovedWhiteFigure(p));
  });
}

// Arguments: square of the black man; the flags of the listed moves in order follow as further arguments.
TEST(CaptureAroundMoveTest, CheckingCapturesOfSquare) {
  using postable::Sq;
  const std::vector<postable::TCase> rows = {
      {"4k3/8/5b2/8/4N3/8/8/4K3 w", "", {Sq("f6")}, 1},                 // the knight checks from f6
      {"4k3/8/8/8/4n3/8/8/4RK2 w", "", {Sq("e4")}, 1},                  // the rook opens the file
      {"4k3/8/8/3n4/8/8/8/3RK3 w", "", {Sq("d5")}, 0},                  // a capture without check
      {"3nk3/2P5/8/8/8/8/8/4K3 w", "", {Sq("d8"), KindQueen, KindRook}, 2},  // queen, then rook; no bishop
      {"1n1bk3/P7/8/8/8/8/8/4K3 w", "", {Sq("b8")}, 0},                 // no promotion checks
      {"1n6/P2k4/8/8/8/8/8/4K3 w", "", {Sq("b8"), KindKnight}, 1},       // only the knight checks
      {"4k3/8/8/8/4n3/8/8/4RK1r w", "", {Sq("e4")}, 0},                 // White in check from h1
      {"4k3/8/8/5p2/4K3/2n5/8/4R3 w", "", {Sq("f5"), 0}, 1},            // double check: the king uncovers
      {"4k3/8/8/5p2/4K3/2n5/8/8 w", "", {Sq("f5")}, 0},                 // ... nothing behind it
      {"4k3/8/8/5p2/4K3/2n5/8/4R3 w", "", {Sq("c3")}, 0},               // ... not next to the king
  };
  postable::RunTable("ListWhiteCheckingCapturesOfSquare", rows, [](TChessboard* p, const postable::TCase& c) {
    TMove moves[64];
    const uint8_t n = ListWhiteCheckingCapturesOfSquare(p, static_cast<uint8_t>(c.Arg(0)), moves);
    for (size_t i = 1; i < c.args.size() && i <= n; ++i) {
      EXPECT_EQ(moves[i - 1].to, c.Arg(0)) << postable::Describe(c);
      EXPECT_EQ(moves[i - 1].flags, c.Arg(i)) << postable::Describe(c);
    }
    return static_cast<int>(n);
  });
}

// Arguments: the white man's square, the guarded square.
TEST(CaptureAroundMoveTest, SoleBlackGuardRemoved) {
  using postable::Sq;
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/1n6/8/2N5/4K3 w", "", {Sq("c2"), Sq("d5")}, 1},      // the knight takes the guard
      {"4k3/5b2/8/8/1n6/8/2N5/4K3 w", "", {Sq("c2"), Sq("d5")}, 0},    // two guards
      {"4k3/5b2/8/7B/1n6/8/2N5/4K3 w", "", {Sq("c2"), Sq("d5")}, 1},   // ... one of them pinned
      {"4k3/8/8/8/1n6/8/8/2R1K3 w", "", {Sq("c1"), Sq("d5")}, 0},      // no stepping into a knight's guard
      {"k5b1/8/8/8/8/8/8/4RK2 w", "", {Sq("e1"), Sq("d5")}, 1},        // the rook steps between on e6
      {"k5b1/8/8/8/8/8/8/5K1R w", "", {Sq("h1"), Sq("d5")}, 0},        // ... not from h1
      {"4k3/8/8/8/8/8/2n5/3K4 w", "", {Sq("d1"), Sq("e3")}, 1},        // the king takes a loose guard
      {"4k3/8/8/8/8/1p6/2n5/3K4 w", "", {Sq("d1"), Sq("e3")}, 0},      // ... not a defended one
      {"8/8/8/8/8/4k3/2n5/3K4 w", "", {Sq("d1"), Sq("d4")}, 0},        // the black king guards too
  };
  postable::RunTable("CanWhitePieceRemoveSoleBlackGuard", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(
        CanWhitePieceRemoveSoleBlackGuard(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
}

}  // namespace
