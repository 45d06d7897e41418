// Undefended black pawns that alone stop a white pawn, and the free run of a white pawn with one
// man lifted: table rows through the shared harness.
#include <gtest/gtest.h>

#include <vector>

#include "problems/WorkArea.h"
#include "search/predicates/BlackPawnCaptures.h"
#include "search/predicates/SeventhRankPawns.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PawnBlockers, UndefendedBlockers) {
  const std::vector<TCase> rows = {
      // The e5 pawn blocks e4 and nothing defends it: listed (count 1).
      {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", "", {}, 1},
      // Defended by the d6 pawn: not listed.
      {"4k3/8/3p4/4p3/4P3/8/8/4K3 w - - 0 1", "", {}, 0},
      // Two squares below over an empty square.
      {"4k3/8/4p3/8/4P3/8/8/4K3 w - - 0 1", "", {}, 1},
      // A second black pawn beside the run: the white pawn is not free even without the blocker.
      {"4k3/3p4/8/4p3/4P3/8/8/4K3 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("ListUndefendedBlackPawnBlockers", rows, [](TChessboard* p, const TCase&) {
    TSquareSet set{};
    set.m_nCount = 3;
    return int(ListUndefendedBlackPawnBlockers(p, &set)->m_nCount);
  });
  const std::vector<TCase> runs = {
      {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", "", {Sq("e4"), Sq("e5")}, 1},
      {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", "", {Sq("e4"), NoSquare}, 0},
      {"4k3/8/5p2/4p3/4P3/8/8/4K3 w - - 0 1", "", {Sq("e4"), Sq("e5")}, 0},
  };
  postable::RunTable("IsWhitePawnRunFreeWithout", runs, [](TChessboard* p, const TCase& c) {
    return int(IsWhitePawnRunFreeWithout(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

}  // namespace

namespace {

TEST(PawnBlockers, RecordedFigureReleasableByPawn) {
  // Args: the recorded figure's square, the guard count.
  const std::vector<TCase> rows = {
      // A movable pawn diagonally next to a recorded bishop; the guard list empty; a blocked pawn.
      {"4k3/8/8/3b4/4p3/8/8/4K3 b - - 0 1", "", {Sq("d5"), 1}, 1},
      {"4k3/8/8/3b4/4p3/8/8/4K3 b - - 0 1", "", {Sq("d5"), 0}, 0},
      {"4k3/8/8/3b4/4p3/4P3/8/4K3 b - - 0 1", "", {Sq("d5"), 1}, 0},
      // A rook needs the pawn on its file or rank; a knight a knight's move away.
      {"4k3/8/8/3r4/4p3/8/8/4K3 b - - 0 1", "", {Sq("d5"), 1}, 0},
      {"4k3/8/8/3rp3/8/8/8/4K3 b - - 0 1", "", {Sq("d5"), 1}, 1},
      {"4k3/8/8/3n4/8/4p3/8/4K3 b - - 0 1", "", {Sq("d5"), 1}, 1},
      // The recorded square no longer holds a figure.
      {"4k3/8/8/8/4p3/8/8/4K3 b - - 0 1", "", {Sq("d5"), 1}, 0},
  };
  postable::RunTable("IsRecordedBlackFigureReleasableByPawn", rows, [](TChessboard* p, const TCase& c) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    wa->m_nUnblockGuardCount = uint8_t(c.Arg(1));
    wa->m_nRecordedBlackFigureCount = 1;
    wa->m_aRecordedBlackFigures[0] = uint8_t(c.Arg(0));
    return int(IsRecordedBlackFigureReleasableByPawn(p));
  });
}

}  // namespace
