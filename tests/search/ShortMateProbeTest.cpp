// The deepening short mate probe: its early answers, the depth it chooses and the work-area
// state it keeps for the call.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/predicates/ShortMateProbe.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

TEST(ShortMateProbe, DeepeningAnswersAndState) {
  // A mate in one answers 0 at once when asked; too few plies or a running quicker-mate look
  // answer 0 without a search.
  auto mate = MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 3);
  TSolverWorkArea* wa = mate->board.m_pWorkArea;
  EXPECT_EQ(DeepenShortMate(&mate->board, 2, 6, true), 0);
  mate->board.m_shPliesLeft = 1;
  EXPECT_EQ(DeepenShortMate(&mate->board, 2, 6, false), 0);
  mate->board.m_shPliesLeft = 5;
  wa->m_nQuickerMateNesting = 1;
  EXPECT_EQ(DeepenShortMate(&mate->board, 2, 6, false), 0);
  wa->m_nQuickerMateNesting = 0;

  // Bare kings: White has no mate; the search proves an escape, the nesting is back to 0 and
  // the outermost position recorded.
  auto bare = MakeRoot("k7/8/8/8/8/8/8/K7 w - -", 3);
  const uint8_t r = DeepenShortMate(&bare->board, 2, 6, false);
  EXPECT_NE(r, 0);
  EXPECT_EQ(bare->board.m_pWorkArea->m_nShortMateNesting, 0);
  EXPECT_EQ(bare->board.m_pWorkArea->m_pShortMateRoot, &bare->board);
}

// A non-zero answer is an escape the short search found: where the oracle mates within the
// first depth's plies, the probe never answers that White cannot mate.
TEST(ShortMateProbe, NoEscapeWhereTheOracleMates) {
  const char* fens[] = {"k7/8/1K6/8/8/8/8/6Q1 w - -", "kbK5/pp6/1P6/8/8/8/8/R7 w - -",
                        "7k/5K2/8/8/8/8/8/6R1 w - -", "8/8/8/8/8/3k4/8/K1Q5 w - -", "6k1/5ppp/8/8/8/8/8/K2R4 w - -"};
  for (const char* fen : fens) {
    auto root = MakeRoot(fen, 3);
    oracle::TMemoOracle plain;
    if (plain.WhiteMates(&root->board, 3)) EXPECT_EQ(DeepenShortMate(&root->board, 4, 4, false), 0) << fen;
  }
}

TEST(ShortMateProbe, ChosenDepth) {
  struct Case {
    int rootPlies, plies, depth;  // depth -1: no search, the work area's depth untouched
  };
  const Case cases[] = {
      {11, 11, -1}, {13, 9, -1}, {13, 11, 2}, {15, 13, 4}, {15, 11, 4}, {15, 10, 2},
      {21, 19, 4},  {21, 13, 2}, {31, 29, 8}, {31, 25, 6}, {31, 21, 4}, {31, 13, 2},
  };
  for (const Case& c : cases) {
    auto root = MakeRoot("k7/8/8/8/8/8/8/K5Q1 w - -", 16);
    TChessboard* b = &root->board;
    b->m_shPliesAtRoot = static_cast<uint16_t>(c.rootPlies);
    b->m_shPliesLeft = static_cast<uint16_t>(c.plies);
    b->m_pWorkArea->m_shShortMateDepth = 99;
    ProbeShortMate(b);
    EXPECT_EQ(b->m_pWorkArea->m_shShortMateDepth, c.depth < 0 ? 99 : c.depth) << c.rootPlies << " " << c.plies;
    EXPECT_EQ(b->m_pWorkArea->m_nShortMateNesting, 0);
  }
  // Black's defence analysis caps the depth at 4.
  auto root = MakeRoot("k7/8/8/8/8/8/8/K5Q1 w - -", 16);
  root->board.m_shPliesAtRoot = 31;
  root->board.m_shPliesLeft = 29;
  root->problem.m_bBlackMovesAnalysis = 1;
  ProbeShortMate(&root->board);
  EXPECT_EQ(root->board.m_pWorkArea->m_shShortMateDepth, 4);
}

TEST(ShortMateProbe, FindForcedMateBeyondLevel3) {
  auto root = MakeRoot("k7/8/8/8/8/8/8/K5Q1 w - -", 3);
  TChessboard* b = &root->board;
  b->m_pWorkArea->m_nHeuristicsStage = 4;
  EXPECT_FALSE(IsFindForcedMateBeyondLevel3(b));
  b->m_nHeur = SH_FINDFORCEDMATE;
  EXPECT_TRUE(IsFindForcedMateBeyondLevel3(b));
  b->m_pWorkArea->m_nHeuristicsStage = 3;
  EXPECT_FALSE(IsFindForcedMateBeyondLevel3(b));
}
