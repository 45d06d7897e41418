// The strict edge rule's "ALMOST_STRICT" form and its endgame exemption: king moves onto or off
// the reference square pass, unsettled king moves pass, mates still settle.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/solvers/PositionSolver.h"
#include "tests/search/SearchRoots.h"

TEST(StrictEdgeRule, AlmostStrictAndEndgameExemption) {
  struct TRow {
    const char* fen;
    std::initializer_list<const char*> line;
    uint8_t almost;
    int8_t endgameRule;
    int8_t verdict;
  };
  const TRow rows[] = {
      // Off the root square: doubtful under "STRICT", passes under "ALMOST_STRICT".
      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", {"e1d1", "a8a7"}, 0, 0, SolverDoubtful},
      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", {"e1d1", "a8a7"}, 1, 0, SolverSearch},
      // A later king move no probe settles: doubtful, or passed on.
      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", {"e1d1", "a8a7", "d1e1", "a7a6"}, 0, 0, SolverDoubtful},
      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", {"e1d1", "a8a7", "d1e1", "a7a6"}, 1, 0, SolverSearch},
      // ...Kb8 walks into Rh8 mate: settled in both forms.
      {"3k4/8/1K6/8/8/8/8/7R w - - 0 1", {"h1h2", "d8c8", "h2h3", "c8b8"}, 0, 0, SolverSettled},
      {"3k4/8/1K6/8/8/8/8/7R w - - 0 1", {"h1h2", "d8c8", "h2h3", "c8b8"}, 1, 0, SolverSettled},
      // The endgame exemption: Black without heavy pieces, the king stays on the rim.
      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", {"e1d1", "a8a7"}, 0, 1, SolverSearch},
  };
  for (const TRow& row : rows) {
    for (bool logged : {false, true}) {
      auto root = copymake::Root(row.fen, 11);
      root->board.m_nHeur = SH_KEEPKINGONTHEEDGE;
      TSolverWorkArea* area = root->board.m_pWorkArea;
      area->m_bEdgeStrict = 1;
      area->m_bEdgeAlmostStrict = row.almost;
      area->m_nEdgeKingEndgameRule = row.endgameRule;
      area->m_nEdgeRuleMinWhiteHeavy = 1;
      area->m_nEdgeRuleMinWhiteMinor = 0;
      TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
      area->m_nDoubtfulReason = 0;
      const int8_t verdict = logged ? SolvePositionDispatcherLogged(p, nullptr) : SolvePositionDispatcher(p, nullptr);
      EXPECT_EQ(verdict, row.verdict) << row.fen << " almost " << int(row.almost) << " logged " << logged;
      if (logged) {
        EXPECT_EQ(area->m_nDoubtfulReason, verdict == SolverDoubtful ? int32_t(SH_KEEPKINGONTHEEDGE) : 0);
      }
    }
  }
}

TEST(KeyFigureRule, WithAKeySquare) {
  // The key rook on a1 holds the a-file towards the black king.
  struct TRow {
    const char* fen;  // Black to move
    const char* reply;
    int8_t verdict;
  };
  const TRow rows[] = {
      // ...Rxa1+: the key figure is taken and White has no mate: doubtful.
      {"k7/8/8/8/8/8/r7/R6K b - - 0 1", "a2a1", SolverDoubtful},
      // ...Kb8 leaves the line: passes.
      {"k7/8/8/8/8/8/r7/R6K b - - 0 1", "a8b8", SolverSearch},
      // ...Ra5 blocks the line with two defenders behind it: doubtful.
      {"k7/1nb5/8/1r6/8/8/8/R6K b - - 0 1", "b5a5", SolverDoubtful},
      // ... with one defender (the exchange test is not kept): passes.
      {"k7/1n6/8/1r6/8/8/8/R6K b - - 0 1", "b5a5", SolverSearch},
  };
  for (const TRow& row : rows) {
    for (bool logged : {false, true}) {
      auto root = copymake::Root(row.fen, 12);
      root->board.m_nHeur = SH_KEYWHITEFIGURE;
      TSolverWorkArea* area = root->board.m_pWorkArea;
      area->m_nKeyFigurePinnerSquare = 0;
      TChessboard* p = searchtest::PlayLine(&root->board, {row.reply}, false);
      area->m_nDoubtfulReason = 0;
      const int8_t verdict = logged ? SolvePositionDispatcherLogged(p, nullptr) : SolvePositionDispatcher(p, nullptr);
      EXPECT_EQ(verdict, row.verdict) << row.fen << " " << row.reply << " logged " << logged;
      if (logged) {
        EXPECT_EQ(area->m_nDoubtfulReason, verdict == SolverDoubtful ? int32_t(SH_KEYWHITEFIGURE) : 0);
      }
    }
  }
}
