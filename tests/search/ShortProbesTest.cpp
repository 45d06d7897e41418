// The short probe of Black's survival against checks, by a table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/HeuristicBits.h"
#include "board/Perft.h"
#include "problems/WorkArea.h"
#include "search/predicates/PromotionForcing.h"
#include "search/predicates/ShortProbes.h"
#include "search/solvers/FigureProbes.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(ShortProbes, CheckingAttackTable) {
  postable::RunTable("CanBlackSurviveCheckingAttack", {
      {"k7/1Q6/1K6/8/8/8/8/8 b - -", "", {3}, 0},       // mated
      {"k7/2Q5/1K6/8/8/8/8/8 b - -", "", {3}, 1},       // stalemated
      {"k7/8/1K6/8/8/8/8/2Q5 w - -", "", {2}, 0},       // Qc8+ cannot be taken
      {"k7/8/1K6/8/8/8/8/2Q5 w - -", "", {1}, 0},       // one ply: White has a safe check
      {"k7/8/1K6/8/8/8/8/7N w - -", "", {1}, 1},        // and here none
  }, [](TChessboard* p, const TCase& c) { return int(CanBlackSurviveCheckingAttack(p, static_cast<uint8_t>(c.Arg(0)))); });
}

// The in-place trial answers what the same question answers on the generators' child.
TEST(ShortProbes, CounterplayTrialEqualsChildQuestion) {
  int trials = 0;
  postable::ForEachPlayoutPosition(4411, 600, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;  // the callers try White's moves
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const bool inPlace = postable::Unchanged(p, "PlayMoveAndTestBlackCounterplay", [&] { return PlayMoveAndTestBlackCounterplay(p, m); });
      TChessboard* child = MakeChildByGenerators(p, m);
      const bool expected = HasBlackCheckOrSafeMove(child, 0, NoSquare) != 0;
      EXPECT_EQ(inPlace, expected) << GetFen(p, true) << " " << int(m.from) << "-" << int(m.to);
      ++trials;
    }
  }, 30);
  EXPECT_GT(trials, 5000);
}

TEST(ShortProbes, MoveTrialTables) {
  postable::RunTable("HasWhiteForcingContinuation", {
      {"k7/8/1K6/8/8/8/8/6R1 w - - 0 1", "", {}, 1},   // Rg7 threatens mate from a safe square
      {"k7/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(HasWhiteForcingContinuation(p)); });
  postable::RunTable("CanWhiteForceSafePromotion", {
      {"7k/1P6/8/8/8/8/8/K7 w - - 0 1", "", {}, 1},    // b8 promotes safely at once
      {"7k/8/1P6/8/8/8/8/K7 w - - 0 1", "", {}, 1},    // b7 first; no reply stops b8
      {"k7/8/1P6/8/8/8/8/K7 w - - 0 1", "", {}, 0},    // the king reaches b8's guard
      {"7k/8/8/8/8/8/8/K5R1 w - - 0 1", "", {}, 0},    // no pawn
  }, [](TChessboard* p, const TCase&) { return int(CanWhiteForceSafePromotion(p)); });
  // Without the unblock-guard heuristic, and at the root, there is nothing to test.
  postable::RunTable("DoesWhiteMoveLetGuardedPawnUnblock", {
      {"4k3/8/8/8/8/3p4/3P4/4K3 w - - 0 1", "", {}, 0},
      {"4k3/8/8/8/3p4/8/3P4/4K3 w - - 0 1", "d2d3 e8e7", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(DoesWhiteMoveLetGuardedPawnUnblock(p)); });
}

TEST(PromotionForcing, PromotionBesideBlackKingTable) {
  postable::RunTable("IsPromotionBesideBlackKingUnsupported", {
      {"8/7P/6k1/8/8/8/8/R3K3 w - - 0 1", "", {}, 1},   // king on the 6th rank
      {"r7/6kP/8/8/8/8/8/R3K3 w - - 0 1", "", {}, 0},   // Rxa8 removes the lone guard; Black has no check
      {"r7/6kP/8/1q6/8/8/8/R3K3 w - - 0 1", "", {}, 1}, // Black keeps a safe queen check after every try
      {"r7/5nkP/8/8/8/8/8/R3K3 w - - 0 1", "", {}, 1},  // two guards of h8
      {"5k2/7P/8/8/8/8/8/R3K3 w - - 0 1", "", {}, 1},   // king on the 8th rank
  }, [](TChessboard* p, const TCase&) { return int(IsPromotionBesideBlackKingUnsupported(p)); });
}

// A boxed black rook on d6 guarded by the list; the white knight leaving d4 under the d5 pawn
// lets the pawn (and the rook behind it) move; a capture by the knight does not count.
TEST(ShortProbes, GuardedPawnUnblockedByWhiteMove) {
  struct TRow { const char* fen; const char* line; bool expected; };
  const TRow rows[] = {
      {"7k/3p4/2prp3/3p4/3N4/8/8/K7 w - - 0 1", "d4b3 h8g8", true},
      {"7k/3p4/2prp3/3p4/3N4/8/8/K7 w - - 0 1", "d4e6 h8g8", false},   // Nxe6 captured
      {"7k/3p4/2prp3/3p4/3N4/8/8/K7 w - - 0 1", "a1b1 h8g8", false},   // no pawn above a1
  };
  for (const TRow& row : rows) {
    auto root = perftboards::MakeRoot(row.fen, 41);
    root->board.m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
    TSolverWorkArea* wa = root->board.m_pWorkArea;
    ASSERT_NE(wa, nullptr);
    wa->m_nUnblockGuardCount = 1;
    wa->m_aUnblockGuardSquares[0] = static_cast<uint8_t>(Sq("d6"));
    wa->m_bUnblockGuardsFollowed = 0;
    TChessboard* p = &root->board;
    std::istringstream words(row.line);
    std::string m;
    while (words >> m) p = MakeChildByGenerators(p, perftboards::Coord(m));
    EXPECT_EQ(postable::Unchanged(p, "DoesWhiteMoveLetGuardedPawnUnblock", [&] { return DoesWhiteMoveLetGuardedPawnUnblock(p); }),
              row.expected)
        << row.line;
  }
}

}  // namespace
