// Black captures on a square after a trial move: the check square as left or counted afresh,
// the king's captures, pinned attackers and en passant.
#include <gtest/gtest.h>

#include "search/predicates/CaptureAfterTrial.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// args: the square, the member (0 as left, 1 rechecked, 2 avoiding mate), the remaining plies
// to run with (0: as the position has them).
int Capture(TChessboard* p, const TCase& c) {
  const uint16_t saved = p->m_shPliesLeft;
  if (c.Arg(2)) p->m_shPliesLeft = static_cast<uint16_t>(c.Arg(2));
  const uint8_t s = static_cast<uint8_t>(c.Arg(0));
  const TMove m = c.Move();
  bool answer = false;
  switch (c.Arg(1)) {
    case 0: answer = CanBlackCaptureOnSquareAfterMove(p, s, m); break;
    case 1: answer = CanBlackCaptureOnSquareAfterMoveRechecked(p, s, m); break;
    default: answer = CanBlackCaptureOnSquareAvoidingMateAfterMove(p, s, m); break;
  }
  p->m_shPliesLeft = saved;
  return answer;
}

TEST(CaptureAfterTrial, KingAndPieceCaptures) {
  postable::RunTable("CanBlackCaptureOnSquareAfterMove", {
      // Nd4 next to the black king, undefended: only the member that lets the king take
      // without a check says yes.
      {"8/8/8/4k3/8/1N6/8/K7 w - - 0 1", "", {Sq("d4"), 0}, 0, "b3d4"},
      {"8/8/8/4k3/8/1N6/8/K7 w - - 0 1", "", {Sq("d4"), 1}, 0, "b3d4"},
      {"8/8/8/4k3/8/1N6/8/K7 w - - 0 1", "", {Sq("d4"), 2}, 1, "b3d4"},
      // The same knight defended by a pawn: the king may not take it.
      {"8/8/8/4k3/8/1N2P3/8/K7 w - - 0 1", "", {Sq("d4"), 2}, 0, "b3d4"},
      // An unpinned black knight takes the defended knight; pinned by Ba4, it does not.
      {"8/8/2n5/4k3/8/1N2P3/8/K7 w - - 0 1", "", {Sq("d4"), 0}, 1, "b3d4"},
      {"4k3/3n4/8/8/B7/1N6/8/K7 w - - 0 1", "", {Sq("c5"), 0}, 0, "b3c5"},
      // A pinned man taking along its own pin line counts.
      {"4k3/3b4/8/8/B7/1N6/8/K7 w - - 0 1", "", {Sq("c6"), 0}, 1, "a4c6"},
      // A pinned bishop attacking the square does not count.
      {"4k3/8/2b5/8/8/B7/1N6/K7 w - - 0 1", "", {Sq("d4"), 1}, 0, "b2d4"},
  }, Capture);
}

TEST(CaptureAfterTrial, CheckSquares) {
  postable::RunTable("CanBlackCaptureOnSquareAfterMoveRechecked", {
      // Nd2 is pinned; moving it to f3 discovers Rd1's check. As the illegal trial left the
      // check square (none) the knight on g5 takes; counted afresh only the king could.
      {"8/3k4/8/6n1/1b6/8/3N4/3RK3 w - - 0 1", "", {Sq("f3"), 0}, 1, "d2f3"},
      {"8/3k4/8/6n1/1b6/8/3N4/3RK3 w - - 0 1", "", {Sq("f3"), 1}, 0, "d2f3"},
      {"8/3k4/8/6n1/1b6/8/3N4/3RK3 w - - 0 1", "", {Sq("f3"), 2}, 0, "d2f3"},
      // Double check (Bg7 and Rh1): only the king takes, on an adjacent uncovered square; the
      // knight on e8 does not count.
      {"7k/8/7B/8/8/8/8/K6R w - - 0 1", "", {Sq("g7"), 1}, 1, "h6g7"},
      {"4n2k/8/5P1B/8/8/8/8/K6R w - - 0 1", "", {Sq("g7"), 1}, 0, "h6g7"},
      {"4n2k/8/5P1B/8/8/8/8/K6R w - - 0 1", "", {Sq("g7"), 2}, 0, "h6g7"},
  }, Capture);
}

TEST(CaptureAfterTrial, EnPassant) {
  postable::RunTable("CanBlackCaptureOnSquareAfterMove en passant", {
      // e2-e4 beside the pawn on d4: only with an even number of plies.
      {"4k3/8/8/8/3p4/8/4P3/K7 w - - 0 1", "", {Sq("e4"), 0, 4}, 1, "e2e4"},
      {"4k3/8/8/8/5p2/8/4P3/K7 w - - 0 1", "", {Sq("e4"), 1, 4}, 1, "e2e4"},
      {"4k3/8/8/8/3p4/8/4P3/K7 w - - 0 1", "", {Sq("e4"), 0, 5}, 0, "e2e4"},
      // The capture would open the 4th rank to the black king: no.
      {"8/8/8/8/k2p3R/8/4P3/K7 w - - 0 1", "", {Sq("e4"), 0, 4}, 0, "e2e4"},
      // A single step gives nothing to take en passant.
      {"4k3/8/8/8/3p4/4P3/8/K7 w - - 0 1", "", {Sq("e4"), 0, 4}, 0, "e3e4"},
  }, Capture);
}

}  // namespace
