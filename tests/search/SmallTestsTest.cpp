#include <gtest/gtest.h>

#include <cstring>

#include "search/SmallTests.h"

namespace {

TEST(SmallTestsTest, MoveInCountedSet) {
  TCountedMoveSet set;
  std::memset(&set, 0, sizeof set);
  const TMove probe = MakeMove(52, 60, KindQueen, 9);
  EXPECT_FALSE(IsMoveInMoveSet(&set, &probe));  // empty

  set.m_nCount = 3;
  set.m_aMoves[0] = MakeMove(12, 28);
  set.m_aMoves[1] = MakeMove(52, 60, KindKnight);
  set.m_aMoves[2] = MakeMove(52, 60, KindQueen | MoveMarkLowScore, 0);
  EXPECT_TRUE(IsMoveInMoveSet(&set, &probe));  // upper flag bits and score ignored
  const TMove knight = MakeMove(52, 60, KindKnight, 3);
  EXPECT_TRUE(IsMoveInMoveSet(&set, &knight));
  const TMove rook = MakeMove(52, 60, KindRook);
  EXPECT_FALSE(IsMoveInMoveSet(&set, &rook));
  set.m_nCount = 2;  // the queen promotion is beyond the count
  EXPECT_FALSE(IsMoveInMoveSet(&set, &probe));
  const TMove reversed = MakeMove(28, 12);
  EXPECT_FALSE(IsMoveInMoveSet(&set, &reversed));
}

TEST(SmallTestsTest, SquareSetsCompareAsSets) {
  const auto make = [](std::initializer_list<uint8_t> squares) {
    TSquareSet s;
    std::memset(&s, 0xEE, sizeof s);
    s.m_nCount = 0;
    for (uint8_t q : squares) s.m_aSquares[s.m_nCount++] = q;
    return s;
  };
  const TSquareSet a1h8 = make({0, 63}), h8a1 = make({63, 0}), a1 = make({0}), empty1 = make({}), empty2 = make({});
  const TSquareSet a1b1 = make({0, 1});
  EXPECT_TRUE(SameSquareSet(&a1h8, &h8a1));
  EXPECT_FALSE(SameSquareSet(&a1h8, &a1));
  EXPECT_FALSE(SameSquareSet(&a1h8, &a1b1));
  EXPECT_TRUE(SameSquareSet(&empty1, &empty2));
  TSquareSet broken = make({});
  broken.m_nCount = 200;  // a corrupt count reads no further than the set
  EXPECT_TRUE(SameSquareSet(&broken, &broken));
}

}  // namespace
