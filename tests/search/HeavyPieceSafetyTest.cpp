// Safety of the white queens or rooks, the queen joining next to a square, and minor figures
// freed from the edge: table rows through the shared harness.
#include <gtest/gtest.h>

#include <vector>

#include "search/predicates/HeavyPieceSafety.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(HeavyPieceSafety, QueensOrRooksSafe) {
  const int none = NoSquare;
  const std::vector<TCase> rows = {
      // Only the queens are examined while White has one: the hanging rook does not count.
      {"4k3/8/8/8/1r6/8/1R6/Q3K3 b - - 0 1", "", {none}, 1},
      {"4k3/8/8/8/1r6/8/1R6/4K3 b - - 0 1", "", {none}, 0},
      // Attacked by the black queen; the excluded square is left out.
      {"4k3/8/8/8/q7/8/8/Q3K3 b - - 0 1", "", {none}, 0},
      {"4k3/8/8/8/q7/8/8/Q3K3 b - - 0 1", "", {Sq("a1")}, 1},
      // A knight pinned on the e-file cannot take; unpinned it can.
      {"4k3/4n3/8/3Q4/8/8/8/4R1K1 b - - 0 1", "", {none}, 1},
      {"4k3/4n3/8/3Q4/8/8/8/R5K1 b - - 0 1", "", {none}, 0},
      // In check from the rook: only the king could take the queen.
      {"4k3/8/8/8/q7/8/4R3/Q3K3 b - - 0 1", "", {none}, 1},
      // The checking queen next to the king: taken unless covered.
      {"4k3/3Q4/8/8/8/8/8/4K3 b - - 0 1", "", {none}, 0},
      {"4k3/3Q4/8/8/8/8/8/3RK3 b - - 0 1", "", {none}, 1},
  };
  postable::RunTable("AreWhiteQueensOrRooksSafe", rows,
                     [](TChessboard* p, const TCase& c) { return int(AreWhiteQueensOrRooksSafe(p, uint8_t(c.Arg(0)))); });
}

TEST(HeavyPieceSafety, QueenJoinsNextToSquare) {
  const std::vector<TCase> rows = {
      // f6 next to g7: the queen and the rook.
      {"k7/8/8/8/3Q4/8/8/K4R2 w - - 0 1", "", {Sq("g7")}, 1},
      // The queen behind its bishop is an x-ray entry only.
      {"k7/8/8/8/3B4/2Q5/8/K4R2 w - - 0 1", "", {Sq("g7")}, 0},
      // Squares the black rook attacks are skipped.
      {"k4r2/8/8/8/3Q4/8/8/K4R2 w - - 0 1", "", {Sq("g7")}, 0},
  };
  postable::RunTable("CanWhiteQueenJoinNextToSquare", rows, [](TChessboard* p, const TCase& c) {
    return int(CanWhiteQueenJoinNextToSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
}

TEST(HeavyPieceSafety, FigureFreedFromEdge) {
  const std::vector<TCase> rows = {
      {"4k3/8/n2p4/8/8/8/8/4K3 b - - 0 1", "a6c5", {}, 1},
      {"4k3/8/n7/8/8/8/8/4K3 b - - 0 1", "a6c5", {}, 0},
      // A bishop with one free diagonal neighbour on the edge, several after the move.
      {"4k3/8/8/2p5/8/b7/1p6/4K3 b - - 0 1", "a3b4", {}, 1},
      {"4k3/8/8/2p5/8/b7/8/4K3 b - - 0 1", "a3b4", {}, 0},
      // A move along the edge, and a rook.
      {"4k3/8/n2p4/8/8/8/8/4K3 b - - 0 1", "a6b8", {}, 0},
      {"4k3/8/r2p4/8/8/8/8/4K3 b - - 0 1", "a6c6", {}, 0},
  };
  postable::RunTable("IsBlackFigureFreedFromEdge", rows, [](TChessboard* p, const TCase&) { return int(IsBlackFigureFreedFromEdge(p)); });
}

}  // namespace
