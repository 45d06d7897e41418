#include "registers/EntryStorageAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr size_t Unit = TEntryStorageAllocator::UnitBytes;

TEST(EntryStorageChunksTest, ServesWholeUnitsUpToAChunkAndRefusesTheRest) {
  TEntryStorageAllocator allocator;
  EXPECT_EQ(allocator.Allocate(Unit * 129), nullptr);
  EXPECT_EQ(allocator.Allocate(1000), nullptr);
  EXPECT_EQ(allocator.Allocate(0), nullptr);
  // A block it did not serve is given back to the C allocator.
  EXPECT_FALSE(allocator.Free(std::malloc(1000), 1000));
  EXPECT_EQ(allocator.GetStatistics().m_nChunks, 0u);

  void* whole = allocator.Allocate(Unit * 128);
  ASSERT_NE(whole, nullptr);
  std::memset(whole, 0x5A, Unit * 128);
  EXPECT_EQ(allocator.GetStatistics().m_nFreeUnits, 0u);
  EXPECT_TRUE(allocator.Free(whole, Unit * 128));
  const TEntryStorageAllocator::TStatistics s = allocator.GetStatistics();
  EXPECT_EQ(s.m_nChunks, 1u);  // a free chunk stays for reuse
  EXPECT_EQ(s.m_nUnits, 128u);
  EXPECT_EQ(s.m_nFreeUnits, 128u);
  EXPECT_EQ(allocator.Allocate(Unit * 128), whole);
}

TEST(EntryStorageChunksTest, ARunMayCrossTheOccupancyWords) {
  TEntryStorageAllocator allocator;
  uint8_t* quarter[4];
  for (auto& q : quarter) q = static_cast<uint8_t*>(allocator.Allocate(Unit * 32));
  for (int i = 1; i < 4; ++i) ASSERT_EQ(quarter[i], quarter[0] + 32 * i * Unit);
  // Units 0-31 and 96-127 in use: 64 units are served from 32-95.
  EXPECT_TRUE(allocator.Free(quarter[1], Unit * 32));
  EXPECT_TRUE(allocator.Free(quarter[2], Unit * 32));
  EXPECT_EQ(allocator.Allocate(Unit * 64), quarter[1]);
  EXPECT_EQ(allocator.GetStatistics().m_nChunks, 1u);
  // Fragmented: 64 free units in two runs of 32 cannot serve 64; a second chunk does.
  EXPECT_TRUE(allocator.Free(quarter[0], Unit * 32));
  EXPECT_TRUE(allocator.Free(quarter[3], Unit * 32));
  auto* other = static_cast<uint8_t*>(allocator.Allocate(Unit * 64));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(allocator.GetStatistics().m_nChunks, 2u);
  EXPECT_EQ(allocator.Allocate(Unit * 32), quarter[0]);
  EXPECT_EQ(allocator.Allocate(Unit * 32), quarter[3]);
}

// Threads allocate, fill and free blocks of every size class at once: no block is
// handed out twice, and every unit comes back.
TEST(EntryStorageChunksTest, ConcurrentUseKeepsBlocksApart) {
  TEntryStorageAllocator allocator;
  std::vector<std::thread> threads;
  std::atomic<int> faults{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 rng(100 + t);
      std::vector<std::pair<uint8_t*, size_t>> held;
      for (int i = 0; i < 3000; ++i) {
        if (held.size() < 40 && rng() % 3) {
          const size_t units = size_t{1} << (rng() % 8);
          auto* p = static_cast<uint8_t*>(allocator.Allocate(units * Unit));
          if (!p) {
            ++faults;
            continue;
          }
          std::memset(p, t + 1, units * Unit);
          held.push_back({p, units * Unit});
        } else if (!held.empty()) {
          const size_t k = rng() % held.size();
          auto [p, bytes] = held[k];
          for (size_t j = 0; j < bytes; j += 97)
            if (p[j] != t + 1) ++faults;
          if (!allocator.Free(p, bytes)) ++faults;
          held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
        }
      }
      for (auto [p, bytes] : held) allocator.Free(p, bytes);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(faults.load(), 0);
  const TEntryStorageAllocator::TStatistics s = allocator.GetStatistics();
  EXPECT_EQ(s.m_nFreeUnits, s.m_nUnits);
}

}  // namespace
