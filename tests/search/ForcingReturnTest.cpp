// The white move that forces Black's last move back: a mate qualifies, a position where Black
// keeps free moves has none, and the borrowed board-stack slots are put back.
#include <gtest/gtest.h>

#include <cstring>

#include "problems/WorkArea.h"
#include "search/nodes/ForcingReturn.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;
using searchtest::PlayLine;

TEST(ForcingReturn, MatesQualifyAndSlotsAreRestored) {
  auto root = MakeRoot("7k/5ppp/8/8/8/8/8/R5K1 w - -", 3);
  TChessboard* p = PlayLine(&root->board, {"g1f1", "h8g8"}, true);
  TSolverWorkArea* wa = p->m_pWorkArea;
  const uint16_t L = p->m_shPliesLeft;
  const TChessboard slotA = wa->m_pBoardStack[L], slotB = wa->m_pBoardStack[L - 1], before = *p;
  TMove found{};
  ASSERT_EQ(FindWhiteMoveForcingReturn(p, &found), 1);
  EXPECT_EQ(MoveToCoordinates(found), "a1a8");  // Black has no reply: the back-rank mate
  EXPECT_EQ(std::memcmp(&wa->m_pBoardStack[L], &slotA, sizeof slotA), 0);
  EXPECT_EQ(std::memcmp(&wa->m_pBoardStack[L - 1], &slotB, sizeof slotB), 0);
  EXPECT_EQ(std::memcmp(p, &before, sizeof before), 0);
}

TEST(ForcingReturn, FreeBlackMovesLeaveNone) {
  // The black king and a free pawn: some reply always goes elsewhere.
  auto root = MakeRoot("7k/p7/8/8/8/8/8/R5K1 w - -", 3);
  TChessboard* p = PlayLine(&root->board, {"g1f1", "h8g8"}, true);
  TMove found{};
  EXPECT_EQ(FindWhiteMoveForcingReturn(p, &found), 0);
  // Without a black move before it (the root) there is nothing to force back.
  EXPECT_EQ(FindWhiteMoveForcingReturn(&root->board, &found), 0);
}
