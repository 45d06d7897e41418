// Capture, guard and line tests on single squares, by tables.
#include <gtest/gtest.h>

#include "board/MoveGen.h"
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

TEST(SquareReach, FigureReachAgreesWithTheGeneratorOnRandomPlayouts) {
  int reached = 0;
  postable::ForEachPlayoutPosition(8080, 2000, [&](TChessboard* p) {
    bool oracle[64] = {};
    for (int s = 0; s < 64; ++s) {
      const int kind = KindOf(p->m_aBoard[s]);
      if (!IsWhitePiece(p->m_aBoard[s]) || kind == KindKing || kind == KindPawn) continue;
      TMove moves[64];
      const int n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
      for (int i = 0; i < n; ++i) oracle[moves[i].to] = true;
    }
    for (int s = 0; s < 64; ++s) {
      const int f = FileOf(s), r = RankOf(s);
      const bool got = postable::Unchanged(p, "CanWhiteFigureMoveToSquare", [&] { return CanWhiteFigureMoveToSquare(p, f, r); });
      if (p->m_aBoard[s] == Empty) {
        ASSERT_EQ(got, oracle[s]) << s;
        reached += got;
      }
      for (int a = 0; a < 64; a += 11) {
        postable::Unchanged(p, "CanWhiteRookReachSquare", [&] { return CanWhiteRookReachSquare(p, static_cast<uint8_t>(a), f, r, 2); });
        postable::Unchanged(p, "CanWhiteBishopReachSquare", [&] { return CanWhiteBishopReachSquare(p, static_cast<uint8_t>(a), f, r, 2); });
      }
    }
  });
  EXPECT_GT(reached, 10000);
}

TEST(SquareReach, ReachTables) {
  postable::RunTable("CanWhiteFigureMoveToSquare", {
      {"4k3/8/8/3p4/3KP3/8/8/8 w - -", "", {Sq("d5")}, 0},     // only the king and a pawn attack it
      {"4k3/8/8/3p4/3KPN2/8/8/8 w - -", "", {Sq("d5")}, 1},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("e1")}, 0},       // a white man's square
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("a7")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteFigureMoveToSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  postable::RunTable("CanWhiteRookReachSquare", {
      {"4k3/8/8/4K3/8/8/8/R7 w - -", "", {Sq("a1"), Sq("h8"), 1}, 0},          // one move: no corner
      {"4k3/8/8/4K3/8/8/8/R7 w - -", "", {Sq("a1"), Sq("h8"), 2}, 1},
      {"4k3/8/8/4K3/8/P7/8/R6r w - -", "", {Sq("a1"), Sq("c3"), 2}, 1},       // a white man on the corner a3
      {"4k3/8/8/4K3/8/P6r/8/R6r w - -", "", {Sq("a1"), Sq("c3"), 2}, 0},      // both corners attacked
      {"4k3/8/8/8/p7/8/8/R3K3 w - -", "", {Sq("a1"), Sq("a8"), 1}, 1},         // an undefended pawn in the way
      {"4k3/8/8/1p6/p7/8/8/R3K3 w - -", "", {Sq("a1"), Sq("a8"), 1}, 0},       // defended by b5
      {"4k3/8/p7/8/p7/8/8/R3K3 w - -", "", {Sq("a1"), Sq("a8"), 1}, 0},        // two men in the way
  }, [](TChessboard* p, const TCase& c) {
    return int(CanWhiteRookReachSquare(p, static_cast<uint8_t>(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1)), static_cast<uint8_t>(c.Arg(2))));
  });
  postable::RunTable("CanWhiteBishopReachSquare", {
      {"4k3/8/8/8/8/8/1P6/2B1K3 w - -", "", {Sq("c1"), Sq("g7"), 2}, 1},     // by h6
      {"4k3/8/8/8/8/8/1P6/2B1K3 w - -", "", {Sq("c1"), Sq("g7"), 1}, 0},
      {"4k3/8/8/8/8/4p3/1P6/2B1K3 w - -", "", {Sq("c1"), Sq("g7"), 2}, 0},   // not beyond the pawn on e3
      {"4k3/8/7p/8/8/8/1P6/2B1K3 w - -", "", {Sq("c1"), Sq("g7"), 2}, 1},    // taking on h6
  }, [](TChessboard* p, const TCase& c) {
    return int(CanWhiteBishopReachSquare(p, static_cast<uint8_t>(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1)), static_cast<uint8_t>(c.Arg(2))));
  });
}

}  // namespace
