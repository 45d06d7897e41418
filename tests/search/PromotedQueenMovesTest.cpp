// The position solver's rules for a promoted black queen that moves on: the queen rule and the
// any-figure rule, strict and ordinary forms.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/solvers/PositionSolver.h"
#include "tests/search/SearchRoots.h"

namespace {

constexpr int32_t NoReason = 12345;

}  // namespace

TEST(PositionSolver, PromotedQueenMoves) {
  // The queen born on g1 moves on. Strict: to a square White does not attack with its king
  // free, doubtful; onto a square White attacks, marked and searched. Ordinary: searched (its
  // last probe is not built). A queen that stood on g1 from the start is not judged.
  struct TRow {
    const char* fen;
    std::initializer_list<const char*> line;
    uint32_t heur;
    uint8_t strict;
    int8_t verdict;
    bool marked;
  };
  const char* born = "8/8/8/3k4/8/2Q5/6p1/K3R3 b - - 0 1";
  const TRow rows[] = {
      {born, {"g2g1q", "a1a2", "g1g5"}, SH_DONTLETPROMOTEDQUEENMOVE, 1, SolverDoubtful, false},
      {born, {"g2g1q", "a1a2", "g1g5"}, SH_DONTLETPROMOTEDFIGUREMOVE, 1, SolverDoubtful, false},
      {born, {"g2g1q", "a1a2", "g1g5"}, SH_DONTLETPROMOTEDQUEENMOVE, 0, SolverSearch, false},
      {born, {"g2g1q", "a1a2", "g1g7"}, SH_DONTLETPROMOTEDQUEENMOVE, 1, SolverSearch, true},
      {born, {"g2g1q", "a1a2", "g1g7"}, SH_DONTLETPROMOTEDFIGUREMOVE, 1, SolverSearch, true},
      // The promotion itself is not judged.
      {born, {"g2g1q"}, SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE, 1, SolverSearch, false},
      // A queen from the start position.
      {"8/8/8/3k4/8/2Q5/8/K3R1q1 b - - 0 1", {"g1g2", "a1b1", "g2g5"}, SH_DONTLETPROMOTEDQUEENMOVE, 1, SolverSearch, false},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 10);
    root->board.m_nHeur = row.heur;
    TSolverWorkArea* area = root->board.m_pWorkArea;
    area->m_bPromotedStrict = row.strict;
    TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
    const uint8_t nesting = area->m_nDispatcherNesting;
    area->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << *(row.line.end() - 1);
    TMove reply = p->m_LastMove;
    reply.flags = 0;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, &reply), row.verdict) << *(row.line.end() - 1);
    EXPECT_EQ((reply.flags & MoveMarkLowScore) != 0, row.marked) << *(row.line.end() - 1);
    const uint32_t bit = row.heur & SH_DONTLETPROMOTEDQUEENMOVE ? SH_DONTLETPROMOTEDQUEENMOVE : SH_DONTLETPROMOTEDFIGUREMOVE;
    EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(bit) : NoReason);
    EXPECT_EQ(area->m_nDispatcherNesting, nesting);
  }
}
