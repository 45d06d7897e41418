#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "board/Chessboard.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"

namespace {

struct TOwner {
  TOwner() { InitChessboard(&board, true); }
  ~TOwner() { ReleaseBoardStack(&board); }
  TSolverWorkArea& wa() { return *board.m_pWorkArea; }
  TChessboard board;
};

TEST(WorkAreaTest, ConstructionAndResetValues) {
  TOwner owner;
  TSolverWorkArea& wa = owner.wa();
  EXPECT_EQ(wa.m_pRootPosition, &owner.board);
  EXPECT_EQ(wa.m_shWorkerNumber, 0);
  EXPECT_EQ(wa.m_nRootThreadCount, 1);
  EXPECT_EQ(wa.m_nHeuristicsStage, 2);
  EXPECT_EQ(wa.m_nVerifyHeuristics, 255);
  EXPECT_EQ(wa.m_bSingleQueenVariantsOpen, 255);
  EXPECT_EQ(wa.m_aSingleQueenVariants[0], 255);
  EXPECT_EQ(wa.m_aSlotBytes[1], 1);
  EXPECT_EQ(wa.m_bLogOn, 1);
  EXPECT_EQ(wa.m_bRelaxationAllowed, 1);
  EXPECT_EQ(wa.m_bPassTwoAllowed, 1);
  EXPECT_EQ(wa.m_nMainDiagonalBlackPiece, 255);
  EXPECT_EQ(wa.m_aZugzwangTriangle.m_aZugzwangTriangleTargets[1], 255);
  EXPECT_EQ(wa.m_SpecialHeuristicRecord.m_nFirstSquare, 255);  // a void sea-snake record
  for (uint8_t b : wa.m_aPresetFE) ASSERT_EQ(b, 0xFE);
  for (int i = 0; i < BoardStackSize; ++i) ASSERT_EQ(wa.m_aPlyMoveIndexA[i], 255);

  wa.m_aPresetFE[3] = 7;
  wa.m_FoundMatingMove = MakeMove(1, 2);
  wa.m_CurrentFirstMove = MakeMove(8, 16, 0, 77);
  wa.m_nHeuristicsStage = 8;
  wa.m_bEdgeStrict = 1;
  wa.ResetSearchState(true);
  EXPECT_EQ(wa.m_pRootPosition, &owner.board);
  EXPECT_EQ(wa.m_aPresetFE[3], 7);  // construction only
  EXPECT_EQ(wa.m_FoundMatingMove.to, 2);  // never reset
  EXPECT_EQ(wa.m_CurrentFirstMove.from, 0);
  EXPECT_EQ(wa.m_CurrentFirstMove.score, 77);
  EXPECT_EQ(wa.m_nHeuristicsStage, 2);
  EXPECT_EQ(wa.m_bEdgeStrict, 0);
  wa.ResetSearchState(false);
  EXPECT_EQ(wa.m_pRootPosition, nullptr);
  EXPECT_EQ(wa.m_pStartPosition, nullptr);
}

TEST(WorkAreaTest, CloneCopiesStackAndStateAndPointsSlotsToItself) {
  TOwner owner;
  TSolverWorkArea& wa = owner.wa();
  wa.m_pBoardStack[7] = owner.board;
  wa.m_pBoardStack[7].m_shPliesLeft = 6;
  wa.m_pBoardStack[7].m_pParent = &owner.board;
  wa.m_shWorkerNumber = 3;
  wa.m_vecFoundMoves.push_back(MakeMove(4, 5));
  wa.m_vecSeaSnakeRoute.push_back(TSeaSnakeRouteStep{9, {}});
  wa.m_mapSchedulerLevels[11] = reinterpret_cast<TSchedulerLevel*>(0x10);
  wa.m_nPrivateWord = 99;

  TChessboard root;
  InitChessboard(&root, false);
  std::unique_ptr<TSolverWorkArea> clone(wa.Clone(&root));
  for (int i = 0; i < BoardStackSize; ++i) ASSERT_EQ(clone->m_pBoardStack[i].m_pWorkArea, clone.get()) << i;
  EXPECT_EQ(clone->m_pBoardStack[7].m_shPliesLeft, 6);
  EXPECT_EQ(clone->m_pBoardStack[7].m_pParent, &owner.board);  // ancestors stay in the source
  EXPECT_EQ(clone->m_pRootPosition, &root);
  EXPECT_EQ(clone->m_pStartPosition, &root);
  EXPECT_EQ(clone->m_shWorkerNumber, 3);
  EXPECT_EQ(clone->m_vecFoundMoves.size(), 1u);
  ASSERT_EQ(clone->m_vecSeaSnakeRoute.size(), 1u);
  EXPECT_EQ(clone->m_vecSeaSnakeRoute[0].m_nSquare, 9);
  EXPECT_EQ(clone->m_mapSchedulerLevels.size(), 1u);
  EXPECT_EQ(clone->m_nPrivateWord, 0u);
  clone->FreeBoardStack();
}

TEST(WorkAreaTest, InitStateCopyOwnsItsListsAndDropsPlyLists) {
  TOwner owner;
  TSolverWorkArea& wa = owner.wa();
  std::vector<TMove> optional = {MakeMove(1, 2), MakeMove(3, 4)};
  TMove list[3] = {};
  wa.m_apOptionalLists[1] = &optional;
  wa.m_apPlyMoveList[5] = list;
  wa.m_aPlyMoveCount[5] = 3;
  wa.m_aPlyMoveIndexA[5] = 1;

  TChessboard root;
  InitChessboard(&root, false);
  TSolverWorkArea copy(&root);
  copy.InitStateCopy(wa);
  EXPECT_EQ(copy.m_apPlyMoveList[5], nullptr);
  EXPECT_EQ(copy.m_aPlyMoveCount[5], 3);
  EXPECT_EQ(copy.m_aPlyMoveIndexA[5], 1);
  EXPECT_EQ(copy.m_apOptionalLists[0], nullptr);
  ASSERT_NE(copy.m_apOptionalLists[1], nullptr);
  EXPECT_NE(copy.m_apOptionalLists[1], &optional);
  EXPECT_EQ(copy.m_apOptionalLists[1]->size(), 2u);
  optional.clear();
  EXPECT_EQ(copy.m_apOptionalLists[1]->size(), 2u);
}

TEST(WorkAreaTest, SchedulerLevelAbove) {
  TOwner owner;
  TSolverWorkArea& wa = owner.wa();
  auto* five = reinterpret_cast<TSchedulerLevel*>(0x50);
  auto* nine = reinterpret_cast<TSchedulerLevel*>(0x90);
  EXPECT_EQ(wa.FindSchedulerLevelAbove(3), nullptr);
  wa.m_mapSchedulerLevels[5] = five;
  wa.m_mapSchedulerLevels[9] = nine;
  EXPECT_EQ(wa.FindSchedulerLevelAbove(3), five);
  EXPECT_EQ(wa.FindSchedulerLevelAbove(5), nine);
  EXPECT_EQ(wa.FindSchedulerLevelAbove(8), nine);
  EXPECT_EQ(wa.FindSchedulerLevelAbove(9), nullptr);
}

TEST(WorkAreaTest, CloneLeavesTheSourceLogOpen) {
  TOwner owner;
  TSolverWorkArea& wa = owner.wa();
  FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  wa.SetOwnLogFile(log, 0);
  {
    TChessboard root;
    InitChessboard(&root, false);
    std::unique_ptr<TSolverWorkArea> clone(wa.Clone(&root));
    EXPECT_EQ(clone->m_pLogFile, log);
    EXPECT_FALSE(clone->OwnsLogFile());
  }
  // Still open and usable for the work area that opened it.
  EXPECT_GT(std::fputs("line\n", log), 0);
  EXPECT_EQ(std::fflush(log), 0);
  EXPECT_TRUE(wa.OwnsLogFile());
}

TEST(WorkAreaTest, DestructionClearsTheProgressPainterReference) {
  auto* area = new TSolverWorkArea(nullptr);
  TSolverWorkArea other(nullptr);
  g_pProgressWorkArea = &other;
  delete area;
  EXPECT_EQ(g_pProgressWorkArea.load(), &other);
  area = new TSolverWorkArea(nullptr);
  g_pProgressWorkArea = area;
  delete area;
  EXPECT_EQ(g_pProgressWorkArea.load(), nullptr);
}

}  // namespace
