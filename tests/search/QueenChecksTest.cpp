// White queen check tests: table rows through the shared harness; the tracked and scanning
// forms of the safe queen capture agree on playouts with one white queen.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/QueenChecks.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(QueenChecks, SafeContactChecks) {
  const std::vector<TCase> rows = {
      // e7 covered by the knight: safe.
      {"4k3/8/2N5/8/8/Q7/8/4K3 w - - 0 1", "", {Sq("a3")}, 1},
      // e7 and f8 covered only by the queen itself: not safe.
      {"4k3/8/8/8/8/Q7/8/4K3 w - - 0 1", "", {Sq("a3")}, 0},
      // e7 attacked by a black knight.
      {"4k3/8/2N3n1/8/8/Q7/8/4K3 w - - 0 1", "", {Sq("a3")}, 0},
      // A safe check two steps away (e6, covered by the knight) does not count.
      {"4k3/8/8/2N5/8/8/Q7/4K3 w - - 0 1", "", {Sq("a2")}, 0},
  };
  postable::RunTable("HasWhiteQueenSafeContactCheck", rows, [](TChessboard* p, const TCase& c) {
    return int(HasWhiteQueenSafeContactCheck(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> any = {
      {"4k3/8/2N5/8/8/Q7/8/4K3 w - - 0 1", "", {}, 1},
      {"4k3/8/2N5/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("HasAnyWhiteQueenSafeContactCheck", any,
                     [](TChessboard* p, const TCase&) { return int(HasAnyWhiteQueenSafeContactCheck(p)); });
}

TEST(QueenChecks, SafeChecksAndCaptures) {
  const std::vector<TCase> checks = {
      {"4k3/8/8/8/8/Q7/8/4K3 w - - 0 1", "", {}, 1},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      // Black to move: the queen giving check now is passed over.
      {"4k3/8/8/8/4Q3/8/8/K7 b - - 0 1", "", {}, 0},
  };
  postable::RunTable("HasWhiteQueenSafeCheck", checks, [](TChessboard* p, const TCase&) { return int(HasWhiteQueenSafeCheck(p)); });
  const std::vector<TCase> captures = {
      {"4k3/8/8/Q3r3/8/8/8/7K w - - 0 1", "", {}, Sq("e5")},
      {"4k3/8/3p4/Q3r3/8/8/8/7K w - - 0 1", "", {}, NoSquare},
      {"4k3/8/8/4r3/8/8/8/7K w - - 0 1", "", {}, NoSquare},
      // In check: the checker, when the queen takes it safely.
      {"4k3/8/8/8/8/Q3r3/8/4K3 w - - 0 1", "", {}, Sq("e3")},
      {"4k3/8/8/5n2/8/Q3r3/8/4K3 w - - 0 1", "", {}, NoSquare},
  };
  postable::RunTable("FindSafeQueenCapture", captures, [](TChessboard* p, const TCase&) { return int(FindSafeQueenCapture(p)); });
}

TEST(QueenChecks, TrackedAndScanningCapturesAgree) {
  int found = 0;
  postable::ForEachPlayoutPosition(1435, 800, [&](TChessboard* p) {
    if (p->m_aCounts[CntWhiteQueens] != 1 || !p->m_aTracked[TrkValid]) return;
    const uint8_t tracked = FindSafeQueenCaptureTracked(p), scan = FindSafeQueenCaptureScan(p);
    EXPECT_EQ(tracked, scan);
    found += tracked != NoSquare;
  });
  EXPECT_GT(found, 0);
}

}  // namespace
