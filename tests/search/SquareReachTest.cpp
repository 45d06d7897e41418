// Capture, guard and line tests on single squares, by tables.
#include <gtest/gtest.h>

#include "search/SearchServices.h"
#include "search/predicates/SquareReach.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(SquareReach, EdgeCaseTables) {
  postable::RunTable("DoesMoveKeepBlackPromotionSquaresGuarded", {
      {"4k3/8/8/8/8/8/3p4/2R3K1 w - -", "", {Sq("c1"), Sq("c5")}, 0},   // the rook alone guarded d1
      {"4k3/8/8/8/8/8/3p4/2R3K1 w - -", "", {Sq("c1"), Sq("c8")}, 1},   // Rc8+ checks
      {"4k3/8/8/8/8/8/3p4/2R1K3 w - -", "", {Sq("c1"), Sq("c5")}, 1},   // the king guards d1 too
      {"4k3/8/8/8/8/8/3p4/3RK3 w - -", "", {Sq("d1"), Sq("d2")}, 1},    // takes the pawn
      {"4k3/8/8/8/8/8/8/2R1K3 w - -", "", {Sq("c1"), Sq("c5")}, 1},     // no black pawn on the 2nd rank
  }, [](TChessboard* p, const TCase& c) {
    return int(DoesMoveKeepBlackPromotionSquaresGuarded(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  postable::RunTable("IsSquareOnKingSliderLine", {
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("a8")}, 0},                // the edge beyond a8
      {"R1n1k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("c8")}, 1},
      {"Rnn1k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("c8")}, 0},              // the first man beyond is a knight
      {"R1n1k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("b8")}, 0},              // a second man between
      {"4k3/8/8/8/8/8/8/4K2r w - -", "", {Sq("f1")}, 1},                // a black rook behind f1 on the king's rank
  }, [](TChessboard* p, const TCase& c) { return int(IsSquareOnKingSliderLine(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("IsPromotionSquareHeldBySingleBlackFigure", {
      {"3rk3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c8")}, 1},
      {"3rk3/2P5/8/8/8/8/8/2R1K3 w - -", "", {Sq("c8")}, 0},             // the rook behind the pawn reaches c8
      {"1r1rk3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c8")}, 0},             // two black guards
      {"3rk3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c7")}, 0},               // not the 8th rank
      {"2nrk3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c8")}, 0},              // occupied
  }, [](TChessboard* p, const TCase& c) { return int(IsPromotionSquareHeldBySingleBlackFigure(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("IsBlackRookPlacementSafe", {
      {"8/8/8/4r3/8/8/8/N3k1K1 w - -", "", {}, 0},                       // e5, king e1: rank distance 4
      {"8/8/8/8/5r2/8/8/N3k1K1 w - -", "", {}, 0},                       // f4: file 1, rank 3
      {"8/8/8/8/8/K7/7r/N3k3 w - -", "", {}, 1},                         // h2: file 3, rank 1
      {"8/8/8/8/8/K7/7r/4k3 w - -", "", {}, 1},
      {"8/8/8/8/8/8/7r/4k1K1 w - -", "", {}, 0},                         // the white king takes
      {"8/8/8/8/8/8/3r4/4k1K1 w - -", "", {}, 0},                        // next to the king
  }, [](TChessboard* p, const TCase&) { return int(IsBlackRookPlacementSafe(p)); });
  postable::RunTable("CanWhiteQueenReachBesideEdgePawns", {
      {"4k3/8/p7/8/8/8/8/2Q1K3 w - -", "", {Sq("a5")}, 0},               // no pawn below a5
      {"4k3/8/p7/8/8/8/8/2Q1K3 w - -", "", {Sq("a8")}, 0},
      {"4k3/p7/8/8/8/8/8/2Q1K3 w - -", "", {Sq("a8")}, 1},               // only the pawn below counts on the 8th rank
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteQueenReachBesideEdgePawns(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  postable::RunTable("CanWhiteWinBlackQueenOnOpenedDiagonal", {
      {"4k3/8/8/5q2/3p4/8/1B6/4K3 b - -", "d4d3", {}, 0},                // the queen is not on a diagonal through d4
      {"4k3/8/8/4q3/3p4/8/1B6/6K1 b - -", "d4d3", {}, 1},
  }, [](TChessboard* p, const TCase&) { return int(CanWhiteWinBlackQueenOnOpenedDiagonal(p)); });
}

}  // namespace
