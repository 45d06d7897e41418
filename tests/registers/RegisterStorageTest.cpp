#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "registers/RegisterStorage.h"
#include "registers/RegisterTestBoards.h"

using register_test::Board;
using register_test::MakeBoard;

namespace {

TRegisterEntry MakeEntry(uint32_t index, uint16_t mate, uint16_t noMate) {
  TRegisterEntry e;
  const Board b = MakeBoard(index);
  std::memcpy(e.m_aBoard, b.data(), 64);
  e.nMovesMate = mate;
  e.nMovesNoMate = noMate;
  return e;
}

// A table whose boards all fall into one bucket unless it is resized.
class RegisterTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pooled vectors keep the buffers of earlier tables; start from new ones.
    while (RegisterVectorPoolSize() > 0) DeleteEntryVector(TakeVectorFromPool());
    table.m_pTotalBytes = &total;
    table.Resize(1, false);
  }
  // The storage total kept by the table equals a fresh count of its buckets.
  void ExpectStorageCounted() {
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < table.m_nBucketCount; ++i) bytes += BucketStorageBytes(table.m_pBuckets[i]);
    EXPECT_EQ(table.m_nStorageBytes.load(), bytes);
    EXPECT_EQ(total.load(), table.MemoryUsage());
  }
  void TearDown() override { SetRegisterAllocationFailureForTesting(0, 0); }

  bool Add(uint32_t index, uint16_t mate, uint16_t noMate) {
    const TRegisterEntry e = MakeEntry(index, mate, noMate);
    TBucketWord* w = table.BucketOf(PositionHashKey(e.m_aBoard));
    TRegisterBucketGuard guard(w);
    return table.BucketInsert(*w, e);
  }
  bool Read(uint32_t index, TRegisterEntry* out) {
    const Board b = MakeBoard(index);
    TBucketWord* w = table.BucketOf(PositionHashKey(b.data()));
    TRegisterBucketGuard guard(w);
    const TRegisterEntry* e = TRegisterCombinedMap::FindInBucket(*w, b.data());
    if (e) *out = *e;
    return e != nullptr;
  }
  TBucketWord& Bucket0() { return table.m_pBuckets[0]; }
  CRegisterEntryVector* Vector0() {
    return BucketHoldsVector(Bucket0()) ? static_cast<CRegisterEntryVector*>(BucketStorage(Bucket0())) : nullptr;
  }
  uint32_t Remove(uint16_t mateBound, uint16_t noMateBound) { return table.RemoveEntriesInBucket(mateBound, noMateBound, 0); }

  std::atomic<uint64_t> total{0};
  TRegisterCombinedMap table;
};

TEST(RegisterStorage, PositionHashKeyWeightsSquaresBySquaredNumber) {
  struct Case {
    int square;
    uint8_t code;
    uint32_t key;
  } cases[] = {{0, 1, 1}, {1, 1, 4}, {63, 1, 4096}, {7, WK, 0x41 * 64}, {63, BN, 0x90 * 4096}};
  for (const Case& c : cases) {
    Board b{};
    b[c.square] = c.code;
    EXPECT_EQ(PositionHashKey(b.data()), c.key) << c.square;
  }
  Board both{};
  both[0] = 2;
  both[2] = 3;
  EXPECT_EQ(PositionHashKey(both.data()), 2u + 3u * 9u);
}

TEST(RegisterStorage, BoardsCompareAsLittleEndianWords) {
  Board a{}, b{};
  a[8] = 1;   // a2
  a[15] = 2;  // h2
  b[8] = 2;
  b[15] = 1;
  // h2 is the most significant byte of the second word, so it decides.
  EXPECT_GT(CompareRegisterBoards(a.data(), b.data()), 0);
  EXPECT_LT(CompareRegisterBoards(b.data(), a.data()), 0);
  EXPECT_EQ(CompareRegisterBoards(a.data(), a.data()), 0);
  Board c = a;
  c[0] = 1;  // the first word decides before the second
  EXPECT_GT(CompareRegisterBoards(c.data(), b.data()), 0);
}

TEST(RegisterStorage, BufferOfImpossibleSizeIsALengthError) {
  EXPECT_THROW(AllocateEntryBuffer(UINT64_MAX / sizeof(TRegisterEntry) + 1), std::length_error);
}

TEST_F(RegisterTableTest, NinthBoardTurnsTheBlockIntoASortedVector) {
  for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(Add(i * 37 + 5, 3, 0));
  EXPECT_FALSE(BucketHoldsVector(Bucket0()));
  const uint64_t blocksBefore = RegisterBlockPoolSize();
  EXPECT_TRUE(Add(999, 7, 0));
  ASSERT_NE(Vector0(), nullptr);
  EXPECT_EQ(RegisterBlockPoolSize(), blocksBefore + 1);
  EXPECT_EQ(Vector0()->Count(), 9u);
  EXPECT_EQ(Vector0()->Capacity(), 16u);
  for (size_t i = 1; i < 9; ++i)
    EXPECT_LT(CompareRegisterBoards(Vector0()->Data()[i - 1].m_aBoard, Vector0()->Data()[i].m_aBoard), 0);
  TRegisterEntry e;
  for (uint32_t i = 0; i < 8; ++i) {
    ASSERT_TRUE(Read(i * 37 + 5, &e));
    EXPECT_EQ(e.nMovesMate, 3);
  }
  ASSERT_TRUE(Read(999, &e));
  EXPECT_EQ(e.nMovesMate, 7);
}

TEST_F(RegisterTableTest, InsertOfAKnownBoardOverwritesItsCounts) {
  EXPECT_TRUE(Add(1, 5, 0));
  EXPECT_FALSE(Add(1, 0, 4));
  TRegisterEntry e;
  ASSERT_TRUE(Read(1, &e));
  EXPECT_EQ(GetCountWord(e), MakeCountWord(0, 4));
  EXPECT_EQ(table.CountEntries(), 1u);
}

TEST_F(RegisterTableTest, VectorsGrowByDoubling) {
  const struct {
    uint32_t entries;
    size_t capacity;
  } steps[] = {{9, 16}, {16, 16}, {17, 32}, {33, 64}, {65, 128}};
  uint32_t added = 0;
  for (const auto& step : steps) {
    while (added < step.entries) Add(added++, 1, 0);
    ASSERT_NE(Vector0(), nullptr);
    EXPECT_EQ(Vector0()->Capacity(), step.capacity) << step.entries;
  }
}

TEST_F(RegisterTableTest, RemovalInABlockExaminesEveryEntry) {
  Add(1, 7, 0);
  Add(2, 3, 0);
  Add(3, 0, 5);
  Add(4, 5, 4);
  Add(5, 9, 0);
  EXPECT_EQ(Remove(5, 5), 3u);
  const auto* block = static_cast<TRegisterEntryBlock*>(BucketStorage(Bucket0()));
  ASSERT_EQ(block->m_nCount, 2u);
  EXPECT_EQ(block->m_aEntries[0].nMovesMate, 7);
  EXPECT_EQ(block->m_aEntries[1].nMovesMate, 9);
}

TEST_F(RegisterTableTest, CompactionGivesTheSurvivorsARightSizedBuffer) {
  for (uint32_t i = 0; i < 40; ++i) Add(i, i == 0 || i == 13 || i == 26 ? 9 : 3, 0);
  ASSERT_EQ(Vector0()->Capacity(), 64u);
  EXPECT_EQ(Remove(5, 5), 37u);
  EXPECT_EQ(Vector0()->Count(), 3u);
  EXPECT_EQ(Vector0()->Capacity(), 16u);
  ExpectStorageCounted();
  TRegisterEntry e;
  for (uint32_t i : {0u, 13u, 26u}) {
    ASSERT_TRUE(Read(i, &e));
    EXPECT_EQ(e.nMovesMate, 9);
  }
  EXPECT_FALSE(Read(1, &e));
}

TEST_F(RegisterTableTest, EmptiedVectorKeepsOrRenewsItsBuffer) {
  for (uint32_t i = 0; i < 20; ++i) Add(i, 3, 0);
  ASSERT_EQ(Vector0()->Capacity(), 32u);
  EXPECT_EQ(Remove(5, 5), 20u);
  EXPECT_EQ(Vector0()->Count(), 0u);
  EXPECT_EQ(Vector0()->Capacity(), 16u);

  for (uint32_t i = 0; i < 12; ++i) Add(i, 3, 0);
  const TRegisterEntry* buffer = Vector0()->Data();
  EXPECT_EQ(Remove(5, 5), 12u);
  EXPECT_EQ(Vector0()->Capacity(), 16u);
  EXPECT_EQ(Vector0()->Data(), buffer);
  EXPECT_TRUE(BucketHoldsVector(Bucket0()));  // removal never turns a vector back into a block
}

TEST_F(RegisterTableTest, SingleRemovalsShrinkToAPowerOfTwo) {
  for (uint32_t i = 0; i < 33; ++i) Add(i, static_cast<uint16_t>(i + 1), 0);
  ASSERT_EQ(Vector0()->Capacity(), 64u);
  for (uint16_t bound = 2; bound <= 16; bound += 2) EXPECT_EQ(Remove(bound, 0), 2u);
  EXPECT_EQ(Vector0()->Count(), 17u);
  EXPECT_EQ(Vector0()->Capacity(), 64u);
  EXPECT_EQ(Remove(18, 0), 2u);  // 16 entries after the first erase: shrink
  EXPECT_EQ(Vector0()->Count(), 15u);
  EXPECT_EQ(Vector0()->Capacity(), 16u);
  ExpectStorageCounted();
  TRegisterEntry e;
  for (uint32_t i = 18; i < 33; ++i) EXPECT_TRUE(Read(i, &e)) << i;
}

TEST_F(RegisterTableTest, FailedPromotionLeavesTheFullBlock) {
  for (uint32_t i = 0; i < 8; ++i) Add(i, 3, 0);
  SetRegisterAllocationFailureForTesting(0, 3);
  EXPECT_THROW(Add(100, 3, 0), std::bad_alloc);
  SetRegisterAllocationFailureForTesting(0, 0);
  EXPECT_FALSE(BucketHoldsVector(Bucket0()));
  EXPECT_EQ(table.CountEntries(), 8u);
  EXPECT_TRUE(Add(100, 3, 0));
  EXPECT_EQ(table.CountEntries(), 9u);
}

TEST_F(RegisterTableTest, ResizeToTheSameCount) {
  for (uint32_t i = 0; i < 5; ++i) Add(i, 3, 0);
  TBucketWord* array = table.m_pBuckets;
  table.Resize(1, true);
  EXPECT_EQ(table.CountEntries(), 5u);
  table.Resize(1, false);
  EXPECT_EQ(table.CountEntries(), 0u);
  EXPECT_EQ(table.m_pBuckets, array);
}

TEST_F(RegisterTableTest, RehashKeepsEveryEntry) {
  table.Resize(16, false);
  for (uint32_t i = 0; i < 1000; ++i) Add(i, static_cast<uint16_t>(i % 50 + 1), 0);
  table.Resize(1024, true);
  EXPECT_EQ(table.m_nBucketCount, 1024u);
  EXPECT_EQ(table.CountEntries(), 1000u);
  TRegisterEntry e;
  for (uint32_t i = 0; i < 1000; ++i) {
    ASSERT_TRUE(Read(i, &e)) << i;
    EXPECT_EQ(e.nMovesMate, i % 50 + 1);
  }
  ExpectStorageCounted();
}

TEST_F(RegisterTableTest, RehashOutOfMemoryKeepsTheOldTable) {
  table.Resize(16, false);
  for (uint32_t i = 0; i < 1000; ++i) Add(i, static_cast<uint16_t>(i % 50 + 1), 0);
  SetRegisterAllocationFailureForTesting(200, 1);
  EXPECT_FALSE(table.Rehash(1024));
  EXPECT_EQ(table.m_nBucketCount, 16u);
  EXPECT_EQ(table.CountEntries(), 1000u);
  TRegisterEntry e;
  for (uint32_t i = 0; i < 1000; ++i) {
    ASSERT_TRUE(Read(i, &e)) << i;
    EXPECT_EQ(e.nMovesMate, i % 50 + 1);
  }
  ExpectStorageCounted();  // the new array is gone from the totals

  // Resize with keep falls back to an empty table of the new size.
  SetRegisterAllocationFailureForTesting(200, 1);
  table.Resize(1024, true);
  EXPECT_EQ(table.m_nBucketCount, 1024u);
  EXPECT_EQ(table.CountEntries(), 0u);
}

TEST_F(RegisterTableTest, ReleaseLimitDecidesWhichBuffersStay) {
  for (uint32_t i = 0; i < 40; ++i) Add(i, 3, 0);  // capacity 64
  table.Clear(true, nullptr, nullptr, true, 64);
  CRegisterEntryVector* released = TakeVectorFromPool();
  EXPECT_EQ(released->Capacity(), 0u);
  ReturnVectorToPool(released);

  for (uint32_t i = 0; i < 20; ++i) Add(i, 3, 0);  // capacity 32
  table.Clear(true, nullptr, nullptr, true, 64);
  CRegisterEntryVector* kept = TakeVectorFromPool();
  EXPECT_EQ(kept->Capacity(), 32u);
  EXPECT_EQ(kept->Count(), 0u);
  ReturnVectorToPool(kept);
}

TEST_F(RegisterTableTest, ClearSubtractsFromTheCallersCountersOnlyWhenPumping) {
  for (uint32_t i = 0; i < 20; ++i) Add(i, 3, 0);
  std::atomic<uint32_t> counter{20};
  table.Clear(true, &counter, nullptr, true, NoReleaseLimit);
  EXPECT_EQ(counter.load(), 20u);  // the callers bring their counters to zero
  EXPECT_EQ(table.CountEntries(), 0u);
  EXPECT_TRUE(table.HasArray());
  table.Clear(false, nullptr, nullptr, true, NoReleaseLimit);
  EXPECT_FALSE(table.HasArray());
}

TEST_F(RegisterTableTest, MemoryUsageFollowsTheStorage) {
  EXPECT_EQ(table.MemoryUsage(), 8u);
  Add(1, 3, 0);
  EXPECT_EQ(table.MemoryUsage(), 8u + sizeof(TRegisterEntryBlock));
  for (uint32_t i = 2; i <= 9; ++i) Add(i, 3, 0);
  ASSERT_NE(Vector0(), nullptr);
  EXPECT_EQ(table.MemoryUsage(), 8u + sizeof(CRegisterEntryVector) + Vector0()->Capacity() * sizeof(TRegisterEntry));
  ExpectStorageCounted();
  table.Clear(true, nullptr, nullptr, true, NoReleaseLimit);
  EXPECT_EQ(table.MemoryUsage(), 8u);
  table.Free();
  EXPECT_EQ(table.MemoryUsage(), 0u);
  EXPECT_EQ(total.load(), 0u);
}

TEST_F(RegisterTableTest, RemoveEntriesVisitsEveryBucketOnceAndRewindsTheCursor) {
  table.Resize(16, false);
  for (uint32_t i = 0; i < 300; ++i) Add(i, static_cast<uint16_t>(i % 2 ? 3 : 9), 0);
  table.m_nRemovalCursor = 5;
  EXPECT_EQ(table.RemoveEntries(5, 5), 150u);
  EXPECT_EQ(table.m_nRemovalCursor, 0u);
  EXPECT_EQ(table.CountEntries(), 150u);
}

TEST(RegisterStorage, ReleaseThresholdCoversTheLargestTenPercent) {
  TCapacityHistogram few;
  few.m_mapVectorsByCapacity[16] = 1024;
  few.m_nVectors = 1024;
  few.m_nTotalCapacity = 16 * 1024;
  EXPECT_EQ(ComputeBufferReleaseThreshold(few), NoReleaseLimit);

  TCapacityHistogram many;
  many.m_mapVectorsByCapacity = {{16, 1000}, {64, 20}, {256, 5}};
  many.m_nVectors = 1025;
  many.m_nTotalCapacity = 16 * 1000 + 64 * 20 + 256 * 5;
  EXPECT_EQ(ComputeBufferReleaseThreshold(many), 64u);

  TCapacityHistogram flat;
  flat.m_mapVectorsByCapacity = {{16, 2000}};
  flat.m_nVectors = 2000;
  flat.m_nTotalCapacity = 32000;
  EXPECT_EQ(ComputeBufferReleaseThreshold(flat), 16u);
}

}  // namespace
