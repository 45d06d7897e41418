// Sea-snake reply tests: a reply after which White can no longer mate is always saving; a
// black pawn advance never is.
#include <gtest/gtest.h>

#include "search/solvers/SeaSnakeReplies.h"
#include "tests/board/PerftBoards.h"
#include "tests/search/SearchRoots.h"

TEST(SeaSnakeReplies, SavingReplies) {
  // Kxd1 leaves bare kings.
  auto bare = perftboards::MakeRoot("8/8/8/8/8/8/2k5/K2R4 b - -", 6);
  EXPECT_TRUE(HasBlackReplyAfterCheckerCapture(&bare->board));
  // Black has only pawn advances (its king is boxed in): none is a saving reply.
  auto pawns = perftboards::MakeRoot("k7/3N4/1K6/8/8/8/6p1/8 b - -", 6);
  pawns->board.m_nHeur = 0;
  EXPECT_FALSE(HasBlackReplyAfterCheckerCapture(&pawns->board));
}
