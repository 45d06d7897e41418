// The guard figures of SH_DONTLETFIGUREUNBLOCK: walled in after a reply, free attacks, leaving,
// side exits and the safe line of a moved black figure.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "problems/WorkArea.h"
#include "search/predicates/UnblockGuardFigures.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// One guard, listed (and at the root) on square.
void SetGuard(TChessboard* p, const char* square, bool followed = false) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  wa->m_nUnblockGuardCount = 1;
  wa->m_aUnblockGuardSquares[0] = uint8_t(Sq(square));
  wa->m_aUnblockGuardRootSquares[0] = uint8_t(Sq(square));
  wa->m_bUnblockGuardsFollowed = followed ? 1 : 0;
}

TEST(UnblockGuardFigures, WalledIn) {
  struct TRow {
    const char* line;
    bool expected;
  };
  // The rook guard on a8 with a pawn on a7: a reply onto b8 walls it in; onto b7 is no
  // neighbour along its lines; a free b8 leaves it room.
  const TRow rows[] = {{"e1e2 c6b8", true}, {"e1e2 c5b7", false}, {"e1e2 c6d4", false}};
  for (const TRow& r : rows) {
    postable::TTablePosition pos = postable::PositionOf("r3k3/p7/2n5/2n5/8/8/8/4K3 w - - 0 1", r.line);
    TChessboard* p = pos.position;
    SetGuard(p, "a8");
    p->m_aUnblockGuards[0] = 99;
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), p, sizeof before);
    EXPECT_EQ(AreUnblockGuardsWalledIn(p), r.expected) << r.line;
    // Only the guard entries change.
    std::memcpy(before.m_aUnblockGuards, p->m_aUnblockGuards, sizeof before.m_aUnblockGuards);
    EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << r.line;
    if (r.expected) EXPECT_EQ(p->m_aUnblockGuards[0], Sq("a8"));
  }
}

TEST(UnblockGuardFigures, FreeAttackAndLeaving) {
  const std::vector<TCase> rows = {
      // The rook guard leaves toward the knight's former square: a7 is empty.
      {"r3k3/8/n7/8/8/8/8/4K3 w - - 0 1", "e1e2 a6c5", {0}, 1},
      // A pawn on a7 ends the walk; the only other target is the guard's own square.
      {"r3k3/p7/n7/8/8/8/8/4K3 w - - 0 1", "e1e2 a6c5", {0}, 0},
      // With the guards kept in the position only squares away from the listed square free it.
      {"r3k3/8/n7/8/8/8/8/4K3 w - - 0 1", "e1e2 a6c5", {1}, 1},
  };
  postable::RunTable("CanUnblockGuardFigureLeave", rows, [](TChessboard* p, const TCase& c) {
    SetGuard(p, "a8", c.Arg(0) != 0);
    const uint8_t saved = p->m_aUnblockGuards[0];
    p->m_aUnblockGuards[0] = uint8_t(Sq("a8"));
    const int got = CanUnblockGuardFigureLeave(p, 0, 0);
    p->m_aUnblockGuards[0] = saved;
    return got;
  });
  const std::vector<TCase> attacks = {
      {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a3")}, 1},
      {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b3")}, 0},
      // Pinned on the 8th rank by a white rook: the attack down the file is not free.
      {"r2k4/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("a3")}, 1},
      {"1r1k4/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("b3")}, 1},
      {"Rr1k4/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b3")}, 0},
  };
  postable::RunTable("IsSquareAttackedByFreeGuardFigure", attacks, [](TChessboard* p, const TCase& c) {
    const uint8_t at = p->m_aBoard[Sq("a8")] == BR ? uint8_t(Sq("a8")) : uint8_t(Sq("b8"));
    SetGuard(p, at == Sq("a8") ? "a8" : "b8");
    const uint8_t saved = p->m_aUnblockGuards[0];
    p->m_aUnblockGuards[0] = at;
    const int got = IsSquareAttackedByFreeGuardFigure(p, uint8_t(c.Arg(0)));
    p->m_aUnblockGuards[0] = saved;
    return got;
  });
}

TEST(UnblockGuardFigures, SideExits) {
  const std::vector<TCase> rows = {
      // A rook arriving down the e-file on e5: d5 is free.
      {"4k3/8/8/4r3/8/8/8/7K b - - 0 1", "", {Sq("e5"), BR, 0, -1}, 1},
      {"4k3/8/8/3prp2/8/8/8/7K b - - 0 1", "", {Sq("e5"), BR, 0, -1}, 0},
      // A bishop arriving up-right on e5 looks at d6 and f4.
      {"4k3/8/3p4/4b3/5p2/8/8/7K b - - 0 1", "", {Sq("e5"), BB, 1, 1}, 0},
      {"4k3/8/3p4/4b3/8/8/8/7K b - - 0 1", "", {Sq("e5"), BB, 1, 1}, 1},
      // A knight never has one.
      {"4k3/8/8/4n3/8/8/8/7K b - - 0 1", "", {Sq("e5"), BN, 1, 1}, 0},
  };
  postable::RunTable("HasGuardFigureSideExit", rows, [](TChessboard* p, const TCase& c) {
    return int(HasGuardFigureSideExit(p, uint8_t(Sq("e8")), uint8_t(c.Arg(0)), PieceCode(c.Arg(1)), c.Arg(2), c.Arg(3)));
  });
}

TEST(UnblockGuardFigures, MovedFigureSafeLine) {
  const std::vector<TCase> rows = {
      // The rook hemmed in on h2 sees the white pawn on g2, which White does not hold.
      {"4k2r/8/8/8/8/8/6P1/K7 b - - 0 1", "h8h2", {}, 1, "h8h2"},
      // Two open two-square directions: false; a knight: false.
      {"4k2r/8/8/8/8/8/8/K7 b - - 0 1", "h8h4", {}, 0, "h8h4"},
      {"4k3/8/8/8/8/8/6P1/K5n1 b - - 0 1", "g1f3", {}, 0, "g1f3"},
      // En prise to a white pawn.
      {"4k2r/8/8/8/8/6P1/8/K7 b - - 0 1", "h8h4", {}, 0, "h8h4"},
  };
  postable::RunTable("DoesMovedBlackFigureKeepSafeLine", rows,
                     [](TChessboard* p, const TCase& c) { return int(DoesMovedBlackFigureKeepSafeLine(p, c.Move())); });
}

}  // namespace
