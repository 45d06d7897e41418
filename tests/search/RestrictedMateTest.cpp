// The single-move mate tests that record the mating move: quiet moves judged in place (double
// checks, the pin rule), captures through the restricted make-move, the recorded move.
#include <gtest/gtest.h>

#include "problems/WorkArea.h"
#include "search/RestrictedMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

// args: the test (0 general, 1 rook, 2 bishop, 3 knight). The row's move is the one tried. The
// answer: 0 no mate, 1 mate with the move recorded (flag byte 0), 2 mate with a wrong record.
int Mates(TChessboard* p, const TCase& c) {
  const TMove m = c.Move();
  TSolverWorkArea* wa = p->m_pWorkArea;
  wa->m_FoundMove = MakeMove(NoSquare, NoSquare);
  const int ff = FileOf(m.from), fr = RankOf(m.from), tf = FileOf(m.to), tr = RankOf(m.to);
  bool mates = false;
  switch (c.Arg(0)) {
    case 0: mates = IsRestrictedWhiteMoveMate(p, ff, fr, tf, tr); break;
    case 1: mates = IsRestrictedRookMoveMate(p, ff, fr, tf, tr); break;
    case 2: mates = IsRestrictedBishopMoveMate(p, ff, fr, tf, tr); break;
    default: mates = IsRestrictedKnightMoveMate(p, ff, fr, tf, tr); break;
  }
  const TMove f = wa->m_FoundMove;
  if (!mates) return f.from == NoSquare ? 0 : 3;
  return f.from == m.from && f.to == m.to && f.flags == 0 ? 1 : 2;
}

TEST(RestrictedMate, SingleMoves) {
  postable::RunTable("restricted mate", {
      // The back-rank mate, quiet, by both forms; with a flight on h7 no mate.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {1}, 1, "a1a8"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {0}, 1, "a1a8"},
      {"6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1", "", {1}, 0, "a1a8"},
      // The rook's check opens the bishop's diagonal: a double check, Qxe8 does not help.
      {"3q3k/7p/8/4R3/8/8/1B6/6K1 w - - 0 1", "", {1}, 1, "e5e8"},
      // Without the bishop the queen takes the rook.
      {"3q3k/7p/8/4R3/8/8/8/6K1 w - - 0 1", "", {1}, 0, "e5e8"},
      // A capture that mates goes through the general form.
      {"r5k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {1}, 1, "a1a8"},
      // The knight pinned on the f-file may not give its check.
      {"5r2/8/7k/6p1/8/8/5N2/5K2 w - - 0 1", "", {3}, 0, "f2g4"},
      // A bishop's quiet mate on the long diagonal; with the pawn on h6 the king steps to h7.
      {"6bk/7p/8/8/8/4B3/8/6K1 w - - 0 1", "", {2}, 1, "e3d4"},
      {"6bk/8/7p/8/8/4B3/8/6K1 w - - 0 1", "", {2}, 0, "e3d4"},
  }, Mates);
}

}  // namespace
