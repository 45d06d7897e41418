#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "registers/EntryStorageAllocator.h"

namespace {

constexpr size_t Unit = TEntryStorageAllocator::UnitBytes;

TEST(EntryStorageAllocatorTest, SizesItDoesNotServe) {
  TEntryStorageAllocator allocator;
  for (const size_t size : {size_t{0}, size_t{1000}, Unit * 129, Unit + 1, Unit * 256})
    EXPECT_EQ(allocator.Allocate(size), nullptr) << size;
  // Blocks from the C allocator are given back to it.
  void* block = std::malloc(1000);
  EXPECT_FALSE(allocator.Free(block, 1000));
  EXPECT_EQ(allocator.GetStatistics().m_nChunks, 0u);
}

TEST(EntryStorageAllocatorTest, RunsAcrossTheWordBoundaryAndReuse) {
  TEntryStorageAllocator allocator;
  std::vector<char*> quarters;
  for (int i = 0; i < 4; ++i) quarters.push_back(static_cast<char*>(allocator.Allocate(32 * Unit)));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(quarters[i], quarters[0] + i * 32 * Unit);
  auto stats = allocator.GetStatistics();
  EXPECT_EQ(stats.m_nChunks, 1u);
  EXPECT_EQ(stats.m_nUnits, 128u);
  EXPECT_EQ(stats.m_nFreeUnits, 0u);

  // Units 0-31 and 96-127 in use: 64 units come from 32-95, across the two words.
  EXPECT_TRUE(allocator.Free(quarters[1], 32 * Unit));
  EXPECT_TRUE(allocator.Free(quarters[2], 32 * Unit));
  char* middle = static_cast<char*>(allocator.Allocate(64 * Unit));
  EXPECT_EQ(middle, quarters[1]);
  EXPECT_EQ(allocator.GetStatistics().m_nFreeUnits, 0u);

  // A request that fits no free run takes a new chunk.
  EXPECT_TRUE(allocator.Free(quarters[0], 32 * Unit));
  EXPECT_TRUE(allocator.Free(quarters[3], 32 * Unit));
  char* big = static_cast<char*>(allocator.Allocate(33 * Unit));
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big < quarters[0] || big >= quarters[0] + 128 * Unit);
  EXPECT_EQ(allocator.GetStatistics().m_nChunks, 2u);
  // A small one still fits the first chunk's free quarter.
  char* small = static_cast<char*>(allocator.Allocate(32 * Unit));
  EXPECT_TRUE(small == quarters[0] || small == quarters[3]);

  // Freeing everything keeps the chunks, all units free, ready for a whole-chunk request.
  EXPECT_TRUE(allocator.Free(middle, 64 * Unit));
  EXPECT_TRUE(allocator.Free(small, 32 * Unit));
  EXPECT_TRUE(allocator.Free(big, 33 * Unit));
  stats = allocator.GetStatistics();
  EXPECT_EQ(stats.m_nChunks, 2u);
  EXPECT_EQ(stats.m_nFreeUnits, 256u);
  char* whole = static_cast<char*>(allocator.Allocate(128 * Unit));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(allocator.GetStatistics().m_nChunks, 2u);
  std::memset(whole, 0x5A, 128 * Unit);
  EXPECT_TRUE(allocator.Free(whole, 128 * Unit));
  // A second free of the same block changes nothing.
  EXPECT_TRUE(allocator.Free(whole, 128 * Unit));
  EXPECT_EQ(allocator.GetStatistics().m_nFreeUnits, 256u);
}

TEST(EntryStorageAllocatorTest, ConcurrentBlocksNeverOverlap) {
  TEntryStorageAllocator allocator;
  constexpr int Threads = 8;
  std::vector<std::thread> threads;
  std::vector<int> failures(Threads, 0);
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 random(1234 + t);
      struct TBlock {
        unsigned char* p;
        size_t units;
        unsigned char tag;
      };
      std::vector<TBlock> held;
      for (int i = 0; i < 3000; ++i) {
        if (held.size() < 24 && (held.empty() || random() % 3)) {
          // Mostly the sizes the registers use (powers of two), sometimes any size.
          const size_t units = random() % 4 ? size_t{1} << (random() % 8) : 1 + random() % 128;
          auto* p = static_cast<unsigned char*>(allocator.Allocate(units * Unit));
          if (!p) {
            ++failures[t];
            continue;
          }
          const auto tag = static_cast<unsigned char>(random());
          std::memset(p, tag, units * Unit);
          held.push_back({p, units, tag});
        } else {
          const size_t k = random() % held.size();
          const TBlock b = held[k];
          for (size_t j = 0; j < b.units * Unit; j += 61)
            if (b.p[j] != b.tag) {
              ++failures[t];
              break;
            }
          if (!allocator.Free(b.p, b.units * Unit)) ++failures[t];
          held[k] = held.back();
          held.pop_back();
        }
      }
      for (const TBlock& b : held) allocator.Free(b.p, b.units * Unit);
    });
  for (auto& t : threads) t.join();
  for (int t = 0; t < Threads; ++t) EXPECT_EQ(failures[t], 0) << t;
  const auto stats = allocator.GetStatistics();
  EXPECT_EQ(stats.m_nFreeUnits, stats.m_nUnits);
  EXPECT_GT(stats.m_nChunks, 0u);
}

}  // namespace
