// The short mate search: its result codes on a table of positions and against the mate
// oracle, the window's requests (stop, skip, copy moves served on the search thread) and
// the register filings (no mate filed from a line that ended at the budget unrefuted).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "search/RunControl.h"
#include "search/nodes/ShortMateSearch.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

using searchtest::SparseFens;

}  // namespace

// Result codes on positions whose answer is known.
// A row whose answer may be a guess (0) or an unproven escape (1), never a proof.
constexpr uint8_t NoProof = 255;

TEST(ShortMateSearch, ResultTable) {
  struct TCase {
    const char* fen;
    int moves;
    uint16_t budget;
    uint8_t expected;
  };
  const TCase white[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1, 2, ShortMateFound},    // back-rank mate
      {"kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2, 2, ShortMateFound},    // mate in two within budget 2
      {"7k/8/8/8/8/8/8/K7 w - -", 3, 4, NoProof},                 // bare kings: a guess or an unproven escape
      {"7k/8/8/8/8/8/r7/K1r5 w - -", 3, 4, ShortMateNoMate},      // White checkmated: no move
  };
  for (const TCase& c : white) {
    auto root = MakeRoot(c.fen, c.moves);
    const uint8_t r = ShortMateWhite(&root->board, c.budget);
    if (c.expected == NoProof)
      EXPECT_TRUE(r == ShortMateFound || r == ShortMateEscape) << c.fen << " gave " << int(r);
    else
      EXPECT_EQ(r, c.expected) << c.fen;
  }
  // Black to move: mated, stalemated.
  auto mated = MakeRoot("R5k1/5ppp/8/8/8/8/8/6K1 b - -", 1);
  EXPECT_EQ(ShortMateBlack(&mated->board, 1), ShortMateFound);
  auto stalemated = MakeRoot("k7/2Q5/1K6/8/8/8/8/8 b - -", 1);
  EXPECT_EQ(ShortMateBlack(&stalemated->board, 1), ShortMateNoMate);
}

// 0 is no proof, 2 is: a mate within the budget's plies always answers 0, and an answer 2
// never meets a mate of the oracle within the position's plies.
TEST(ShortMateSearch, AgreesWithTheOracleWhereItClaims) {
  int mates = 0, proven = 0;
  for (const std::string& fen : SparseFens(300, 9101, 6)) {
    for (int moves : {2, 3}) {
      auto root = MakeRoot(fen, moves);
      TChessboard* p = &root->board;
      const uint16_t budget = static_cast<uint16_t>(2 * moves - 2);
      const uint8_t r = ShortMateWhite(p, budget);
      const bool mate = oracle::WhiteMates(p, 2 * moves - 1);
      mates += mate;
      proven += r == ShortMateNoMate;
      if (mate) EXPECT_EQ(r, ShortMateFound) << fen << " #" << moves;
      if (r == ShortMateNoMate) EXPECT_FALSE(mate) << fen;
      EXPECT_NE(r, ShortMateCut) << fen;
    }
  }
  EXPECT_GT(mates, 5);
  EXPECT_GT(proven, 0);
}

// A budget that ends before the real plies answers 0 for lines it could not refute; such a
// guess is never filed as a mate.
TEST(ShortMateSearch, GuessesAreNeverFiledAsMates) {
  int guesses = 0;
  for (const std::string& fen : SparseFens(100, 9102, 6)) {
    auto root = MakeRoot(fen, 5);  // 9 plies: the node may file
    searchtest::SizeRegister(root.get());
    TChessboard* p = &root->board;
    if (oracle::WhiteMates(p, 3)) continue;
    const uint8_t r = ShortMateWhite(p, 2);
    guesses += r == ShortMateFound;
    EXPECT_NE(root->problem.m_TempRegister.Find(9, p, p->m_nHeur, p->m_nHeurParams), RegisterMate) << fen;
  }
  EXPECT_GT(guesses, 10);
}

// A stop for every worker ends the white node with 3 before any move; a skip request for this
// worker cuts (and marks the cut); a copy-moves request is served on the search thread and the
// search goes on.
TEST(ShortMateSearch, WindowRequests) {
  auto root = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2);
  TChessboard* p = &root->board;
  TSolveControlState& control = root->problem.m_SolveControlState;
  TSolverWorkArea* wa = p->m_pWorkArea;
  control.ResetForRun();
  control.RequestStopAll();
  EXPECT_EQ(ShortMateWhite(p, 2), ShortMateCut);
  control.ResetForRun();

  const uint32_t cuts = wa->m_nCutVerdicts;
  ASSERT_TRUE(control.RequestSkipMoves(wa->m_shWorkerNumber, 3, 3, RequestSkip, 1, TMove{}, true,
                                       platform::TickCountMs()));
  EXPECT_EQ(ShortMateWhite(p, 2), ShortMateCut);
  EXPECT_GT(wa->m_nCutVerdicts, cuts);
  control.ResetForRun();

  const uint64_t served = g_nCopyRequestsServed.load();
  ASSERT_NE(control.PlaceCopyMovesRequest(wa->m_shWorkerNumber, 3, 3, true, platform::TickCountMs()), 0u);
  EXPECT_EQ(ShortMateWhite(p, 2), ShortMateFound);
  EXPECT_GT(g_nCopyRequestsServed.load(), served);
  EXPECT_EQ(control.State(), ControlRunning);
}
