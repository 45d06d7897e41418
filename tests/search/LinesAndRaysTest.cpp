// Walks along lines and diagonals: table rows through the shared harness.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/LinesAndRays.h"
#include "search/predicates/SolverPredicates.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(LinesAndRays, FindersAndMobility) {
  const std::vector<TCase> diagonals = {
      // Past the black bishop to the white pawn.
      {"4k3/8/8/8/3b4/2P5/8/4K3 w - - 0 1", "", {Sq("e5")}, Sq("c3")},
      {"4k3/8/8/8/8/8/8/7K w - - 0 1", "", {Sq("e5")}, NoSquare},
  };
  postable::RunTable("FindWhiteFigureOnDiagonals", diagonals, [](TChessboard* p, const TCase& c) {
    return int(FindWhiteFigureOnDiagonals(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> heavy = {
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "", {}, Sq("a1")},
      {"4k3/8/8/3Q4/8/8/8/R3K3 w - - 0 1", "", {}, Sq("d5")},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, NoSquare},
  };
  postable::RunTable("FindWhiteQueenOrRookSquare", heavy, [](TChessboard* p, const TCase&) {
    // Both forms: tracked squares and the board scan.
    const int tracked = FindWhiteQueenOrRookSquare(p);
    const uint8_t valid = p->m_aTracked[TrkValid];
    p->m_aTracked[TrkValid] = 0;
    const int scanned = FindWhiteQueenOrRookSquare(p);
    p->m_aTracked[TrkValid] = valid;
    if (valid) EXPECT_EQ(tracked, scanned);
    return scanned;
  });
  const std::vector<TCase> mobility = {
      {"4k3/8/8/8/8/N7/8/r1n1K3 b - - 0 1", "", {0, Sq("a1")}, 3},
      {"4k3/8/8/8/8/8/1p6/2B1K3 w - - 0 1", "", {1, Sq("c1")}, 6},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "", {2, Sq("a1")}, 10},
      {"4kb2/8/8/8/8/8/8/4K3 b - - 0 1", "", {3, Sq("f8")}, 7},
      {"4kb2/8/8/2P5/8/8/8/4K3 b - - 0 1", "", {3, Sq("f8")}, 5},
  };
  postable::RunTable("Mobility", mobility, [](TChessboard* p, const TCase& c) {
    const uint8_t s = uint8_t(c.Arg(1));
    switch (c.Arg(0)) {
      case 0: return int(CountBlackLineMobility(p, s));
      case 1: return int(CountWhiteDiagonalMobility(p, s));
      case 2: return int(CountWhiteLineMobility(p, s));
      default: return int(CountBlackDiagonalMobility(p, s));
    }
  });
}

TEST(LinesAndRays, PawnsBetweenPinLinesAndCastlingPaths) {
  const std::vector<TCase> pawns = {
      {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", "", {0, 0, 0, 7}, 1},
      {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", "", {0, 0, 0, 3}, 0},
      {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", "", {0, 2, 0, 3}, 0},
  };
  postable::RunTable("IsPawnBetweenSquares", pawns, [](TChessboard* p, const TCase& c) {
    return int(IsPawnBetweenSquares(p, c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3)));
  });
  const std::vector<TCase> pins = {
      {"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", "", {Sq("e7")}, 1},
      {"4k3/8/8/8/4b3/8/8/4RK2 b - - 0 1", "", {Sq("e7")}, 0},
      {"4k3/8/8/8/8/8/8/3R1K2 b - - 0 1", "", {Sq("e7")}, 0},
  };
  postable::RunTable("IsSquareOnWhitePinLine", pins, [](TChessboard* p, const TCase& c) {
    return int(IsSquareOnWhitePinLine(p, c.Arg(0)));
  });
  const std::vector<TCase> castling = {
      {"r3k2r/8/8/8/8/8/8/4KR2 b - - 0 1", "", {Sq("e8"), Sq("g8")}, 1},
      {"r3k2r/8/8/8/8/8/8/4K1R1 b - - 0 1", "", {Sq("e8"), Sq("g8")}, 0},
      {"r3k2r/8/8/8/8/8/8/3RK3 b - - 0 1", "", {Sq("e8"), Sq("c8")}, 1},
      {"r3k2r/8/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e8"), Sq("c8")}, 0},
  };
  postable::RunTable("IsCastlingPathAttackedByWhite", castling, [](TChessboard* p, const TCase& c) {
    return int(IsCastlingPathAttackedByWhite(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

}  // namespace
