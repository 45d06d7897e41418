// Tests on the last-moved man and the white promotion tests, by tables.
#include <gtest/gtest.h>

#include "search/predicates/LastMovedFigure.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(LastMovedFigure, HangingTables) {
  auto hanging = [](TChessboard* p, const TCase&) { return int(IsLastMovedFigureHanging(p)); };
  postable::RunTable("IsLastMovedFigureHanging", {
      {"4k3/8/8/3p4/8/2n5/8/3BK3 b - -", "c3d5", {}, 0},          // a capture: never hanging
      {"4k3/8/2r5/8/3P4/8/8/4K3 b - -", "c6c5", {}, 1},           // a pawn takes the rook
      {"4k3/8/1pr5/8/3P4/8/8/4K3 b - -", "c6c5", {}, 1},          // even defended
      {"8/8/8/8/1n6/8/3K4/6k1 b - -", "b4c2", {}, 1},              // only the king attacks, nothing guards
      {"2r5/8/8/8/1n6/8/3K4/6k1 b - -", "b4c2", {}, 0},            // the rook guards c2
      {"4k3/8/8/8/8/6N1/8/4K3 w - -", "g3h5", {}, 0},              // white knight: undefended but not attacked
      {"4k3/8/6p1/8/8/6N1/8/4K3 w - -", "g3h4", {}, 0},
      {"4k3/8/8/6p1/8/6N1/8/4K3 w - -", "g3h3", {}, 0},
      {"4k3/8/8/6p1/8/4N3/8/4K3 w - -", "e3f4", {}, 1},            // the black pawn takes
  }, hanging);
}

TEST(LastMovedFigure, WinAndPawnTables) {
  postable::RunTable("CanWhiteWinLastMovedFigure", {
      {"4k3/8/8/8/8/n7/8/3QK3 b - -", "a3c2", {}, 1},              // only the queen attacks, nothing defends
      {"2r1k3/8/8/8/8/n7/8/3QK3 b - -", "a3c2", {}, 0},
      {"3nk3/8/4p3/8/3R4/8/8/4K3 b - -", "d8f7", {}, 0},
      {"3nk3/4p3/8/8/5R2/8/8/4K3 b - -", "d8f7", {}, 1},            // a rook (worth less than 9) attacks the knight
  }, [](TChessboard* p, const TCase&) { return int(CanWhiteWinLastMovedFigure(p)); });
  postable::RunTable("IsMovedWhitePawnLost", {
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", "e2e4", {}, 1},             // en passant onto e3, not covered
      {"4k3/8/8/8/3p4/8/3KP3/8 w - -", "e2e4", {}, 0},              // the king covers e3
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", "e2e4", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(IsMovedWhitePawnLost(p)); });
  postable::RunTable("IsQueenPawnMatePatternOnSeventh", {
      {"8/5QPk/8/8/4K3/8/8/8 w - -", "", {}, 1},
      {"8/5QPk/8/8/3K4/8/8/8 w - -", "", {}, 0},
      {"8/kPQ5/8/8/3K4/8/8/8 w - -", "", {}, 1},
  }, [](TChessboard* p, const TCase&) { return int(IsQueenPawnMatePatternOnSeventh(p)); });
  postable::RunTable("CanWhitePawnPromoteOnSquare", {
      {"4k3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c7"), Sq("c8")}, 1},
      {"4k3/2P5/8/8/6b1/8/8/2R1K3 w - -", "", {Sq("c7"), Sq("c8")}, 0},   // a bishop attacks c8
      {"3rk3/2P5/8/8/8/8/8/4K3 w - -", "", {Sq("c7"), Sq("c8")}, 0},      // the rook takes, nothing takes back
      {"3rk3/2P5/8/8/8/8/8/2R1K3 w - -", "", {Sq("c7"), Sq("c8")}, 1},
  }, [](TChessboard* p, const TCase& c) {
    return int(CanWhitePawnPromoteOnSquare(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  postable::RunTable("CanWhitePromoteWhereLastMoverGuarded", {
      {"1n2k3/2P5/8/8/8/8/8/4K3 b - -", "b8a6", {}, 0},              // from the 8th rank: no test
      {"4k3/2P1n3/8/8/8/8/8/4K3 b - -", "e7g6", {}, 1},              // e7 guarded c8
  }, [](TChessboard* p, const TCase&) { return int(CanWhitePromoteWhereLastMoverGuarded(p)); });
}

}  // namespace
