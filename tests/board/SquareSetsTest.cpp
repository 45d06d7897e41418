#include <gtest/gtest.h>

#include "board/SquareSets.h"

namespace {

TEST(SquareSetsTest, AddKeepsOrderAndNoDuplicates) {
  TSquareSet set{};
  uint8_t* first = AddSquareToSet(&set, 12);
  AddSquareToSet(&set, 5);
  EXPECT_EQ(AddSquareToSet(&set, 12), first);
  EXPECT_EQ(set.m_nCount, 2);
  EXPECT_EQ(set.m_aSquares[0], 12);
  EXPECT_EQ(set.m_aSquares[1], 5);
  EXPECT_TRUE(IsSquareInSet(&set, 5));
  EXPECT_FALSE(IsSquareInSet(&set, 6));
}

TEST(SquareSetsTest, CapacityIsNeverExceeded) {
  TSquareSet set{};
  for (int s = 0; s < 64; ++s) AddSquareToSet(&set, static_cast<uint8_t>(s));
  EXPECT_EQ(set.m_nCount, TSquareSet::Capacity);
  EXPECT_EQ(AddSquareToSet(&set, 40), nullptr);
  EXPECT_NE(AddSquareToSet(&set, 22), nullptr);  // present: its entry
  TSquareList list{};
  for (int round = 0; round < 2; ++round)
    for (int s = 0; s < 70; ++s) AddSquareToList(&list, static_cast<uint8_t>(s));
  EXPECT_EQ(list.m_nCount, TSquareList::Capacity);
  EXPECT_TRUE(IsSquareInList(&list, 63));
  EXPECT_FALSE(IsSquareInList(&list, 64));
}

TEST(SquareSetsTest, RemoveAndMerge) {
  TSquareSet a{}, b{};
  for (uint8_t s : {1, 2, 3, 4}) AddSquareToSet(&a, s);
  RemoveSquareFromSet(&a, 1);
  ASSERT_EQ(a.m_nCount, 3);
  EXPECT_EQ(a.m_aSquares[1], 3);
  RemoveSquareFromSet(&a, 7);  // beyond the count: nothing
  EXPECT_EQ(a.m_nCount, 3);

  for (uint8_t s : {9, 3, 8}) AddSquareToSet(&b, s);
  TSquareSet empty{};
  MergeSquareSets(&empty, &b);
  EXPECT_EQ(empty.m_nCount, 3);
  EXPECT_EQ(empty.m_aSquares[0], 9);
  EXPECT_EQ(empty.m_aSquares[2], 8);
  MergeSquareSets(&a, &b);
  ASSERT_EQ(a.m_nCount, 5);
  EXPECT_EQ(a.m_aSquares[3], 9);
  EXPECT_EQ(a.m_aSquares[4], 8);
}

}  // namespace
