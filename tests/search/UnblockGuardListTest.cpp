// Trimming of the unblock-guard list: the farthest black knight, bit lists, the add that
// recomputes the parameters, and pruning of an empty list.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/predicates/UnblockGuardList.h"
#include "search/predicates/UnblockGuards.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

TEST(UnblockGuardList, FarthestBlackKnightLeavesTheList) {
  // Black king e8; knights b4 (distance 4), h4 (4), c6 (2); the rook on a8 is no knight.
  auto pos = postable::PositionOf("r3k3/8/2n5/8/1n5n/8/8/4K3 w - - 0 1", "");
  TChessboard* p = pos.position;
  uint8_t list[5] = {Sq("c6"), Sq("a8"), Sq("b4"), Sq("h4"), Sq("e1")};
  uint8_t count = 5;
  RemoveFarthestBlackKnightFromList(p, list, &count);  // the tie goes to the first listed (b4)
  ASSERT_EQ(count, 4);
  EXPECT_EQ(list[0], Sq("c6"));
  EXPECT_EQ(list[1], Sq("a8"));
  EXPECT_EQ(list[2], Sq("h4"));
  EXPECT_EQ(list[3], Sq("e1"));
  // Without a black knight listed nothing changes.
  uint8_t none[2] = {Sq("a8"), Sq("e1")};
  uint8_t two = 2;
  RemoveFarthestBlackKnightFromList(p, none, &two);
  EXPECT_EQ(two, 2);
  EXPECT_EQ(none[0], Sq("a8"));
}

TEST(UnblockGuardList, OnTheGuardListTheThreeArraysShiftTogether) {
  auto pos = postable::PositionOf("r3k3/8/2n5/8/1n5n/8/8/4K3 w - - 0 1", "");
  TChessboard* p = pos.position;
  TSolverWorkArea* wa = p->m_pWorkArea;
  for (const char* s : {"a8", "h4", "c6"}) ASSERT_NE(AddUnblockGuardSquare(p, Sq(s)), NoGuardAdded);
  RemoveFarthestBlackKnightFromList(p, wa->m_aUnblockGuardSquares, &wa->m_nUnblockGuardCount);
  ASSERT_EQ(wa->m_nUnblockGuardCount, 2);
  EXPECT_EQ(wa->m_aUnblockGuardSquares[1], Sq("c6"));
  EXPECT_EQ(wa->m_aUnblockGuardRootSquares[1], Sq("c6"));
  EXPECT_EQ(p->m_aUnblockGuards[1], Sq("c6"));
  EXPECT_EQ(p->m_aUnblockGuards[2], NoSquare);
}

TEST(UnblockGuardList, BitIndices) {
  TSquareSet set;
  ListSetBitIndices(0, &set);
  EXPECT_EQ(set.m_nCount, 0);
  ListSetBitIndices(255, &set);
  ASSERT_EQ(set.m_nCount, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(set.m_aSquares[i], i);
  ListSetBitIndices(0x29, &set);
  ASSERT_EQ(set.m_nCount, 3);
  EXPECT_EQ(set.m_aSquares[0], 0);
  EXPECT_EQ(set.m_aSquares[1], 3);
  EXPECT_EQ(set.m_aSquares[2], 5);
}

TEST(UnblockGuardList, AddRecomputesParamsAndEmptyPruneDoesNothing) {
  auto pos = postable::PositionOf("r3k3/8/2n5/8/1n5n/8/8/4K3 w - - 0 1", "");
  TChessboard* p = pos.position;
  const TChessboard before = *p;
  EXPECT_EQ(PruneUnblockGuards(p, -1, nullptr), 0);
  EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0);
  p->m_nHeurParams = 0xDEADBEEF;
  EXPECT_EQ(AddUnblockGuardSquareAndUpdateParams(p, Sq("c6")), 0);
  EXPECT_EQ(p->m_nHeurParams, ComputeHeurParams(p));
  p->m_nHeurParams = 0xDEADBEEF;
  EXPECT_EQ(AddUnblockGuardSquareAndUpdateParams(p, Sq("c6")), NoGuardAdded);  // listed already
  EXPECT_EQ(p->m_nHeurParams, ComputeHeurParams(p));
}

}  // namespace
