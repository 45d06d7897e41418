// The white pawn promotion test on the cases of its rules.
#include <gtest/gtest.h>

#include <string>

#include "search/solvers/PawnPromotion.h"
#include "tests/board/PerftBoards.h"

TEST(PawnPromotion, CasesOfTheRules) {
  struct Case {
    const char* what;
    const char* fen;
    uint16_t plies;
    bool promotes, ignoringChecks;
  };
  const Case cases[] = {
      {"no pawn on the sixth to eighth rank", "4k3/8/8/8/8/8/P7/4K3 w - -", 3, false, false},
      {"no pawn, Black to move", "4k3/8/8/8/8/8/P7/4K3 b - -", 4, false, false},
      {"the last move promotes unhindered", "8/P7/8/8/8/8/k7/4K3 w - -", 1, true, true},
      {"the black king takes the new queen", "8/Pk6/8/8/8/8/8/4K3 w - -", 1, false, false},
      {"a sixth-rank pawn with one ply left", "4k3/8/P7/8/8/8/8/4K3 w - -", 1, false, false},
      {"a sixth-rank pawn runs through", "7k/8/P7/8/8/8/8/4K3 w - -", 3, true, true},
      {"Black checks after the step", "7k/8/P7/8/8/8/7r/4K3 w - -", 3, false, true},
      {"every black move is met", "7k/P7/8/8/8/8/8/4K3 b - -", 2, true, true},
      {"Black is checkmated", "k7/PQ6/1K6/8/8/8/8/8 b - -", 2, false, false},
  };
  for (const Case& c : cases) {
    auto root = perftboards::MakeRoot(c.fen, 4);
    root->board.m_shPliesLeft = c.plies;
    EXPECT_EQ(CanWhitePawnPromote(&root->board), c.promotes) << c.what;
    EXPECT_EQ(CanWhitePawnPromoteIgnoringChecks(&root->board), c.ignoringChecks) << c.what;
  }
}
