// The exchange rule and White's capture tests, by tables.
#include <gtest/gtest.h>

#include "problems/Heuristics.h"
#include "search/predicates/CapturesAndExchange.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

int WinAfter(TChessboard* p, const TCase& c) {
  if (c.Arg(1)) p->m_nHeur |= SH_SWEEPINGWHITEROOK;
  const int won = CanWhiteWinFigureAfterMove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), c.Move());
  p->m_nHeur &= ~SH_SWEEPINGWHITEROOK;
  return won;
}

TEST(CapturesAndExchange, ExchangeRuleTable) {
  postable::RunTable("CanWhiteWinFigureAfterMove", {
      // A knight attacks a rook: won whatever defends it.
      {"4k3/8/8/2pr4/8/8/8/1N2K3 w - -", "", {Sq("d5")}, 1, "b1c3"},
      // A bishop against a knight defended by a pawn: not won; undefended: won unless the king is next to it.
      {"4k3/8/2p5/3n4/8/8/8/4KB2 w - -", "", {Sq("d5")}, 0, "f1c4"},
      {"4k3/8/8/3n4/8/8/8/4KB2 w - -", "", {Sq("d5")}, 1, "f1c4"},
      {"8/8/4k3/3n4/8/8/8/4KB2 w - -", "", {Sq("d5")}, 0, "f1c4"},
      // The white king alone: next to the black king no, two squares away yes.
      {"8/8/8/8/4k3/3n4/8/3K4 w - -", "", {Sq("d3")}, 0, "d1d2"},
      {"8/8/4k3/8/8/3n4/8/3K4 w - -", "", {Sq("d3")}, 1, "d1d2"},
      // The move itself may be played in place: the bishop steps away and uncovers the rook.
      {"4k3/8/3b4/8/8/8/3B4/3RK3 w - -", "", {Sq("d6")}, 1, "d2h6"},
  }, WinAfter);
  postable::RunTable("CanWhiteWinFigureAfterMove sweeping rook", {
      {"4k3/8/8/3n4/8/8/8/4KB2 w - -", "", {Sq("d5"), 1}, 0, "f1c4"},
      {"4k3/8/8/3n4/8/8/8/3RK3 w - -", "", {Sq("d5"), 1}, 1, "e1e2"},
  }, WinAfter);
  postable::RunTable("CanWhiteWinFigureAfterTwoMoves", {
      {"4k3/4p3/8/3n4/8/8/8/1N2K3 w - -", "", {Sq("d5")}, 0, "b1c3"},
  }, [](TChessboard* p, const TCase& c) {
    // White's knight move, then Black's pawn defends d5.
    return int(CanWhiteWinFigureAfterTwoMoves(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), c.Move(), MakeMove(Sq("e7"), Sq("e6"))));
  });
  postable::RunTable("CanWhiteWinFigureAfterMoveFromTo", {
      {"4k3/8/8/2pr4/8/8/8/1N2K3 w - -", "", {Sq("d5"), Sq("b1"), Sq("c3")}, 1},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "", {Sq("a1"), Sq("e1"), Sq("g1")}, 1},   // castled in place and restored
  }, [](TChessboard* p, const TCase& c) {
    return int(CanWhiteWinFigureAfterMoveFromTo(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), static_cast<uint8_t>(c.Arg(1)), static_cast<uint8_t>(c.Arg(2))));
  });
}

TEST(CapturesAndExchange, CaptureTables) {
  postable::RunTable("FindMostValuableWinnableCapture", {
      {"4k3/8/5p2/p3n3/8/2B5/8/4K3 w - -", "", {Sq("c3")}, Sq("a5")},    // the knight is defended
      {"4k3/8/8/p3n3/8/2B5/8/4K3 w - -", "", {Sq("c3")}, Sq("e5")},
      {"4k3/8/8/1r1q4/8/2N5/8/4K3 w - -", "", {Sq("c3")}, Sq("d5")},
      {"4k3/8/8/1r1q4/8/2N5/8/4K3 w - -", "", {Sq("d5")}, 255},           // a black man
      {"4k3/8/8/1r1q4/8/2N5/8/4K3 w - -", "", {Sq("a1")}, 255},           // nothing
  }, [](TChessboard* p, const TCase& c) { return int(FindMostValuableWinnableCapture(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("FindProfitableWhiteCapturer", {
      {"4k3/8/8/2p5/3b4/4P3/8/3RK3 w - -", "", {Sq("d4"), NoSquare}, Sq("e3")},
      {"4k3/8/8/8/3b4/8/8/3RK3 w - -", "", {Sq("d4"), Sq("d1")}, 255},
      {"8/8/8/8/3bk3/8/8/3RK3 w - -", "", {Sq("d4"), NoSquare}, 255},       // a single attacker next to the black king
      {"8/8/8/8/3b4/8/6k1/3RK3 w - -", "", {Sq("d4"), NoSquare}, Sq("d1")},
  }, [](TChessboard* p, const TCase& c) {
    return int(FindProfitableWhiteCapturer(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  postable::RunTable("CanWhiteFigureTakeEqualBlackFigure", {
      {"4k3/8/8/4r3/8/8/4R3/4K3 w - -", "", {Sq("e2")}, 1},                // pinned along its file, takes on the file
      {"4k3/8/8/4q3/8/8/r3R3/4K3 w - -", "", {Sq("e2")}, 0},                // pinned on the file, the rook on the rank
      {"4k3/8/8/2n5/8/4B3/8/4K3 w - -", "", {Sq("e3")}, 1},                // the knight need not attack the bishop
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("e1")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteFigureTakeEqualBlackFigure(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("CanWhiteDiagonalMoverTakeUnanswered", {
      {"4k3/8/8/3n4/8/8/6B1/4K3 w - -", "", {Sq("d5")}, 1},
      {"4k3/8/2p5/3n4/8/8/6B1/4K3 w - -", "", {Sq("d5")}, 0},
      {"4k3/8/8/3n4/2P5/8/8/4K3 w - -", "", {Sq("d5")}, 0},                // only a pawn attacks
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteDiagonalMoverTakeUnanswered(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  postable::RunTable("CanWhiteLineMoverTakeUnanswered", {
      {"4k3/8/8/3n4/8/8/8/3RK3 w - -", "", {Sq("d5")}, 1},
      {"4k3/8/8/3n4/8/8/6B1/4K3 w - -", "", {Sq("d5")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteLineMoverTakeUnanswered(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

}  // namespace
