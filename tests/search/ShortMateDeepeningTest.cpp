// The short-mate deepening and the sorter's probe with it: soundness against the mate oracle,
// nesting and outermost position, and the probe's gates and chosen depths.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/predicates/ShortMateProbe.h"
#include "search/nodes/ShortMateSearch.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

using searchtest::SparseFens;

TEST(ShortMateDeepening, ANoMateIsNeverContradictedAndNestingIsRestored) {
  int mates = 0, refuted = 0;
  for (const std::string& fen : SparseFens(250, 1607, 6)) {
    auto root = MakeRoot(fen, 3);
    TChessboard* p = &root->board;
    TSolverWorkArea* wa = p->m_pWorkArea;
    const uint8_t r = DeepenShortMate(p, 2, 4, false);
    const bool mate = oracle::WhiteMates(p, 5);
    mates += mate;
    refuted += r == ShortMateNoMate;
    if (r == ShortMateNoMate) EXPECT_FALSE(mate) << fen;
    if (mate) EXPECT_EQ(r, 0) << fen;
    EXPECT_EQ(wa->m_nShortMateNesting, 0);
    EXPECT_EQ(wa->m_pShortMateRoot, p);
  }
  EXPECT_GT(mates, 3);
  EXPECT_GT(refuted, 0);
}

TEST(ShortMateDeepening, Gates) {
  // Fewer than two plies left, a quicker-mate look running, or a mate in one with the test on.
  auto root = MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3);
  TChessboard* p = &root->board;
  TSolverWorkArea* wa = p->m_pWorkArea;
  EXPECT_EQ(DeepenShortMate(p, 2, 4, true), 0);
  EXPECT_EQ(wa->m_pShortMateRoot, nullptr);
  ++wa->m_nQuickerMateNesting;
  EXPECT_EQ(DeepenShortMate(p, 2, 4, false), 0);
  --wa->m_nQuickerMateNesting;
  EXPECT_EQ(wa->m_pShortMateRoot, nullptr);
  p->m_shPliesLeft = 1;
  EXPECT_EQ(DeepenShortMate(p, 2, 4, false), 0);
  EXPECT_EQ(wa->m_pShortMateRoot, nullptr);
}

TEST(ShortMateDeepening, ProbeGatesAndDepths) {
  // No mate in one: a knight against the king on a8 behind its pawns.
  const char* fen = "k7/pp6/8/8/8/8/8/4KN2 w - - 0 1";
  struct TRow {
    int rootPlies, plies, depth;  // depth -1: the probe does not run
  };
  const TRow rows[] = {
      {11, 10, -1},  // too few root plies
      {13, 9, -1},   // too few plies left
      {13, 12, 2},   // one unit: depth 2
      {23, 22, 4},   // 15 or more root plies: two units
      {31, 29, 8},   // 31 root plies, two plies below the root: four more
      {31, 27, 6},   // within six plies of the root: two more
      {31, 12, 2},   // far below the root without a recent change: one unit
  };
  for (const TRow& row : rows) {
    auto root = MakeRoot(fen, 16);
    TChessboard* p = &root->board;
    p->m_shPliesAtRoot = static_cast<uint16_t>(row.rootPlies);
    p->m_shPliesLeft = static_cast<uint16_t>(row.plies);
    TSolverWorkArea* wa = p->m_pWorkArea;
    wa->m_shShortMateDepth = 99;
    ProbeShortMate(p);
    EXPECT_EQ(wa->m_shShortMateDepth, row.depth < 0 ? 99 : row.depth) << row.rootPlies << "/" << row.plies;
    EXPECT_EQ(wa->m_nShortMateNesting, 0);
  }
}

}  // namespace
