// The marked root moves of a problem: marking, taking, prepending, and the choice of the
// move that the reply statistics mark.
#include <gtest/gtest.h>

#include <vector>

#include "problems/Problem.h"

namespace {

const TMove A = MakeMove(12, 28), B = MakeMove(6, 21), C = MakeMove(52, 60, 12), C2 = MakeMove(52, 60, 8);

TEST(MarkedRootMovesTest, MarkTakeAndPrependKeepMovesAndBits) {
  TChessProblem p;
  p.MarkRootMove(A, false);
  p.MarkRootMove(A, true);  // a clear bit stays clear
  ASSERT_EQ(p.m_RootMoves.size(), 1u);
  EXPECT_FALSE(p.m_RootMoveFlags[0]);
  EXPECT_EQ(p.TakeMarkedRootMove(A), 0);
  EXPECT_EQ(p.m_RootMoves.size(), 1u);

  p.MarkRootMove(B, true);
  p.MarkRootMove(C, true);
  EXPECT_EQ(p.TakeMarkedRootMove(C2), 0);  // another promotion is another move
  EXPECT_EQ(p.TakeMarkedRootMove(B), 1);
  EXPECT_EQ(p.TakeMarkedRootMove(B), 0);
  ASSERT_EQ(p.m_RootMoves.size(), 2u);
  p.MarkRootMove(C, false);  // a set bit follows the flag
  EXPECT_FALSE(p.m_RootMoveFlags[1]);

  p.PrependRootMove(C);
  ASSERT_EQ(p.m_RootMoves.size(), 2u);
  EXPECT_TRUE(SameMove(p.m_RootMoves[0], C));
  EXPECT_TRUE(SameMove(p.m_RootMoves[1], A));
  p.PrependRootMove(B);
  EXPECT_EQ(p.m_RootMoves.size(), 3u);
  EXPECT_TRUE(SameMove(p.m_RootMoves[0], B));
}

TEST(MarkedRootMovesTest, ReplyStatisticsMarkTheBestRecord) {
  using R = TChessProblem::TReplyStatistic;
  struct TCase {
    std::vector<R> records;
    int marked;  // index of the marked record, -1 none
  } cases[] = {
      {{{A, 5, 10, 1}, {B, 9, 10, 1}, {C, 7, 10, 1}}, 1},      // largest first count
      {{{A, 5, 10, 1}, {B, 2, 10, 0}, {C, 1, 10, 1}}, 1},      // the first undone record
      {{{A, 0, 10, 1}, {B, -3, 10, 1}}, -1},                   // no positive count
      {{{A, 9, 10, 1}, {B, 20, 12, 1}, {C, 1, 300, 1}}, 2},    // a small count loses to a busy record
      {{{A, 40, 10, 1}, {B, 1, 300, 1}}, 0},                   // above 32 it stands
  };
  for (const TCase& c : cases) {
    TChessProblem p;
    p.PublishReplyStatistics(c.records);
    if (c.marked < 0) {
      EXPECT_TRUE(p.m_RootMoves.empty());
      continue;
    }
    ASSERT_EQ(p.m_RootMoves.size(), 1u);
    EXPECT_TRUE(SameMove(p.m_RootMoves[0], c.records[c.marked].m_Move)) << c.marked;
    EXPECT_TRUE(p.m_RootMoveFlags[0]);
  }
  // Counts are published only into an empty list.
  TChessProblem p;
  p.MarkRootMove(A, false);
  p.PublishReplyStatistics({{B, 7, 1, 1}});
  EXPECT_TRUE(p.m_mapRootMoveCounts.empty());
  EXPECT_EQ(p.m_RootMoves.size(), 1u);
}

}  // namespace
