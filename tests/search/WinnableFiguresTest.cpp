// Winnable black figures, figure sums and squares hit after a move: table rows through the
// shared harness.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "search/predicates/WinnableFigures.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(WinnableFigures, WinnableBlackFigure) {
  const std::vector<TCase> rows = {
      // A defended queen attacked by a cheaper rook.
      {"4k3/8/2p5/3q4/8/8/8/3RK3 b - - 0 1", "", {0}, Sq("d5")},
      // A rook attacked only by the white king: defended, not won; undefended and away from its king, won.
      {"4k3/8/8/8/1b6/8/3r4/4K3 b - - 0 1", "", {0}, NoSquare},
      {"4k3/8/8/8/8/8/3r4/4K3 b - - 0 1", "", {0}, Sq("d2")},
      // A knight attacked only by a bishop: won, but not with the sweeping-rook heuristic.
      {"4k3/8/8/8/3n4/8/1B6/4K3 b - - 0 1", "", {0}, Sq("d4")},
      {"4k3/8/8/8/3n4/8/1B6/4K3 b - - 0 1", "", {1}, NoSquare},
      // White in check by a knight; the undefended rook next to the white king is taken.
      {"4k3/8/8/8/8/8/3r2n1/4K3 w - - 0 1", "", {0}, Sq("d2")},
  };
  postable::RunTable("FindWinnableBlackFigure", rows, [](TChessboard* p, const TCase& c) {
    const uint32_t heur = p->m_nHeur;
    if (c.Arg(0)) p->m_nHeur |= SH_SWEEPINGWHITEROOK;
    const int square = FindWinnableBlackFigure(p);
    p->m_nHeur = heur;
    return square;
  });
}

TEST(WinnableFigures, SumsAndSquaresHitAfterAMove) {
  const std::vector<TCase> sums = {
      {"4k3/8/8/8/8/8/8/RB1QK2R w - - 0 1", "", {}, 22 * 256 + 0},
      {"rnbqk3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0 * 256 + 20},
  };
  postable::RunTable("SumFigureValues", sums, [](TChessboard* p, const TCase&) {
    return SumWhiteFigureValues(p) * 256 + SumBlackFigureValues(p);
  });
  const std::vector<TCase> hits = {
      {"4k3/8/8/8/8/8/8/1B2K3 w - - 0 1", "", {Sq("f5")}, 1, "b1c2"},
      {"4k3/8/8/8/8/8/8/1R2K3 w - - 0 1", "", {Sq("f5")}, 0, "b1b5"},
      // The bishop pinned against its king does not count.
      {"4k3/8/8/8/1b6/8/3B3P/4K3 w - - 0 1", "", {Sq("f4")}, 0, "h2h3"},
      {"4k3/8/8/8/1b6/8/3B3P/4K3 w - - 0 1", "", {Sq("f4")}, 1, "e1f1"},
  };
  postable::RunTable("IsSquareHitByWhiteMinorOrQueenAfterMove", hits, [](TChessboard* p, const TCase& c) {
    return int(IsSquareHitByWhiteMinorOrQueenAfterMove(p, uint8_t(c.Arg(0)), c.Move()));
  });
}

}  // namespace
