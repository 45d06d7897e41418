// The heuristics snapshot of a problem: taken, restored, refused for another board.
#include <gtest/gtest.h>

#include "bench/ProblemLines.h"
#include "problems/HeuristicsSnapshot.h"
#include "search/moves/MakeMove.h"

namespace {

TEST(HeuristicsSnapshotTest, RestoresWhatWasTakenAndFollowsGuardsToTheirPieces) {
  auto p = problemlines::ProblemFromLine({1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2});
  TChessboard* start = p->GetStartPosition();
  TSolverWorkArea* w = start->m_pWorkArea;

  THeuristicsSnapshot empty;
  const uint32_t heurBefore = start->m_nHeur;
  EXPECT_FALSE(empty.RestoreTo(start));
  EXPECT_EQ(start->m_nHeur, heurBefore);

  start->m_nHeur = 0x400123;
  start->m_nHeurParams = 77;
  w->m_bEdgeStrict = 1;
  w->m_nMainDiagonalBlackPiece = 9;
  w->m_nUnblockGuardCount = 1;
  w->m_aUnblockGuardRootSquares[0] = 0;  // the rook on a1
  w->m_aUnblockGuardSquares[0] = 8;
  p->m_nKeyLineFile = 3;
  p->m_bQuickModeOff = 1;
  THeuristicsSnapshot snapshot;
  snapshot.Take(start, false);
  EXPECT_EQ(snapshot.m_nSign, 1);
  EXPECT_EQ(snapshot.m_aUnblockGuardRootSquares[1], 255);  // padded beyond the count

  start->m_nHeur = 0;
  start->m_nHeurParams = 0;
  w->m_bEdgeStrict = 0;
  w->m_nMainDiagonalBlackPiece = 255;
  w->m_nUnblockGuardCount = 0;
  p->m_nKeyLineFile = 255;
  p->m_bQuickModeOff = 0;
  // On the position after the rook's move the guard stands where the rook went.
  TChessboard* child = CopyToChildSlot(start);
  TMove move = MakeMove(0, SquareOf(0, 5));
  ASSERT_TRUE(MakeWhiteMoveRulesOnly(child, &move));
  ASSERT_TRUE(snapshot.RestoreTo(child));
  EXPECT_EQ(child->m_nHeur, 0x400123u);
  EXPECT_EQ(child->m_nHeurParams, 77u);
  EXPECT_EQ(w->m_bEdgeStrict, 1);
  EXPECT_EQ(w->m_nMainDiagonalBlackPiece, 9);
  EXPECT_EQ(w->m_nUnblockGuardCount, 1);
  EXPECT_EQ(child->m_aUnblockGuards[0], SquareOf(0, 5));
  EXPECT_EQ(child->m_aUnblockGuards[1], 255);
  EXPECT_EQ(p->m_nKeyLineFile, 3);
  EXPECT_EQ(p->m_bQuickModeOff, 1);

  // Another start board: refused, but the problem's own values come back first.
  start->m_aBoard[SquareOf(7, 0)] = WN;
  p->m_bQuickModeOff = 0;
  child->m_nHeur = 5;
  EXPECT_FALSE(snapshot.RestoreTo(child));
  EXPECT_EQ(p->m_bQuickModeOff, 1);
  EXPECT_EQ(child->m_nHeur, 5u);
  start->m_aBoard[SquareOf(7, 0)] = 0;

  // The problem keeps the last successful choice.
  p->RememberSuccessfulHeuristics(start);
  EXPECT_FALSE(p->RememberedHeuristics().Empty());
  EXPECT_TRUE(p->ApplyRememberedHeuristics(start));
}

}  // namespace
