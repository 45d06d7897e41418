// Many threads storing and probing one register at once. Longer under the thread
// sanitizer, short in the normal build.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "registers/AggregatedRegister.h"
#include "registers/RegisterTestBoards.h"

using register_test::MakeBoard;

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr auto RunTime = std::chrono::milliseconds(2000);
#else
constexpr auto RunTime = std::chrono::milliseconds(300);
#endif
constexpr int Threads = 15;
constexpr uint64_t MaxStepsPerThread = 4000000;

constexpr uint32_t SharedPositions = 20000;
constexpr uint32_t PrivatePositions = 20000;
constexpr uint32_t PrivateBase = 1u << 24;
constexpr uint32_t DoubtfulBase = 1u << 23;
constexpr uint32_t SharedHeur = 0x77;

// The shortest mate of shared position i; 0: none at any depth.
uint16_t TrueMate(uint32_t i) { return i % 7 == 0 ? 0 : static_cast<uint16_t>(2 * (i % 20) + 5); }
uint16_t PrivateCount(uint32_t j) { return static_cast<uint16_t>(2 * (j % 30) + 1 + (j % 2)); }
bool PrivateIsMate(uint32_t j) { return j % 2 == 0; }
uint16_t DoubtfulCount(uint32_t j) { return static_cast<uint16_t>(2 * (j % 10) + 5); }

struct Rng {
  uint64_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
};

struct ThreadResult {
  std::vector<uint16_t> minMate = std::vector<uint16_t>(SharedPositions, 0xFFFF);
  std::vector<uint16_t> maxNoMate = std::vector<uint16_t>(SharedPositions, 0);
  uint32_t privateStored = 0;  // positions j < privateStored were inserted
  uint32_t doubtfulStored = 0;
  uint64_t steps = 0;
  std::vector<std::string> errors;
  void Error(std::string text) {
    if (errors.size() < 10) errors.push_back(std::move(text));
  }
};

// Checks an answer for shared position i against what it can truly be.
void CheckSharedAnswer(ThreadResult& r, uint32_t i, uint16_t n, uint8_t answer) {
  const uint16_t mate = TrueMate(i);
  const bool mateWithin = mate != 0 && mate <= n;
  if (answer == RegisterMate && !mateWithin) r.Error("mate answered for " + std::to_string(i) + " n=" + std::to_string(n));
  if (answer == RegisterNoMate && mateWithin)
    r.Error("no mate answered for " + std::to_string(i) + " n=" + std::to_string(n));
  if (answer != RegisterMate && answer != RegisterNoMate && answer != RegisterUndetermined)
    r.Error("answer " + std::to_string(answer) + " for shared " + std::to_string(i));
}

void Worker(TAggregatedTemporaryChessboardRegister& reg, int t, std::chrono::steady_clock::time_point end,
            ThreadResult& r) {
  Rng rng{0x9E3779B97F4A7C15ull * static_cast<uint64_t>(t + 1)};
  const uint32_t heur = 1000 + static_cast<uint32_t>(t);
  for (uint64_t step = 0; step < MaxStepsPerThread; ++step) {
    if ((step & 255) == 0 && std::chrono::steady_clock::now() >= end) break;
    r.steps = step + 1;
    const uint32_t op = rng.Next() % 16;
    if (op < 5) {  // store a true fact about a shared position
      const uint32_t i = rng.Next() % SharedPositions;
      const auto board = MakeBoard(i);
      const uint16_t mate = TrueMate(i);
      if (mate != 0 && rng.Next() % 2) {
        const uint16_t n = static_cast<uint16_t>(mate + 2 * (rng.Next() % 6));
        reg.Insert(board.data(), n, true);
        r.minMate[i] = std::min(r.minMate[i], n);
      } else {
        const uint16_t limit = mate != 0 ? static_cast<uint16_t>(mate - 2) : 99;
        const uint16_t n = static_cast<uint16_t>(1 + rng.Next() % limit);
        reg.Insert(board.data(), n, false);
        r.maxNoMate[i] = std::max(r.maxNoMate[i], n);
      }
    } else if (op < 10) {  // probe a shared position
      const uint32_t i = rng.Next() % SharedPositions;
      const auto board = MakeBoard(i);
      const uint16_t n = static_cast<uint16_t>(1 + rng.Next() % 60);
      CheckSharedAnswer(r, i, n, reg.Find(n, board.data(), SharedHeur, 0));
      TRegisterEntry e;
      if (reg.ReadEntry(board.data(), &e)) {
        const uint16_t mate = TrueMate(i);
        if (e.nMovesMate != 0 && (mate == 0 || e.nMovesMate < mate)) r.Error("torn mate count " + std::to_string(i));
        if (mate != 0 && e.nMovesNoMate >= mate) r.Error("torn no-mate count " + std::to_string(i));
      }
    } else if (op < 14) {  // a private position, then read it back
      const uint32_t j = r.privateStored < PrivatePositions ? r.privateStored : rng.Next() % PrivatePositions;
      const auto board = MakeBoard(PrivateBase + static_cast<uint32_t>(t) * PrivatePositions + j);
      const uint16_t n = PrivateCount(j);
      reg.Insert(board.data(), n, PrivateIsMate(j));
      if (j == r.privateStored) ++r.privateStored;
      const uint8_t answer = reg.Find(n, board.data(), heur, 0);
      if (answer != (PrivateIsMate(j) ? RegisterMate : RegisterNoMate))
        r.Error("private position " + std::to_string(j) + " answered " + std::to_string(answer));
    } else {  // a doubtful position of this thread's heuristics, and one of another thread's
      const uint32_t j = r.doubtfulStored < PrivatePositions ? r.doubtfulStored : rng.Next() % PrivatePositions;
      const auto board = MakeBoard(DoubtfulBase + static_cast<uint32_t>(t) * PrivatePositions + j);
      const uint16_t n = DoubtfulCount(j);
      reg.InsertWithFlag(n, board.data(), heur, 0, true);
      if (j == r.doubtfulStored) ++r.doubtfulStored;
      if (reg.Find(n, board.data(), heur, 0) != RegisterDoubtful) r.Error("doubtful position lost " + std::to_string(j));
      if (reg.Find(n, board.data(), heur + 1, 0) != RegisterUndetermined) r.Error("doubtful under another key");
      if (reg.Find(static_cast<uint16_t>(n + 2), board.data(), heur, 0) != RegisterUndetermined)
        r.Error("doubtful beyond its plies");
    }
  }
}

TEST(RegisterStress, ConcurrentInsertsAndProbesLoseNothing) {
  TAggregatedTemporaryChessboardRegister reg;
  reg.ResizeBuckets(16384, false);  // few buckets: many share a vector
  std::vector<ThreadResult> results(Threads);
  std::vector<std::thread> threads;
  const auto end = std::chrono::steady_clock::now() + RunTime;
  for (int t = 0; t < Threads; ++t) threads.emplace_back(Worker, std::ref(reg), t, end, std::ref(results[t]));
  for (std::thread& th : threads) th.join();

  uint64_t steps = 0;
  for (const ThreadResult& r : results) {
    steps += r.steps;
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
  }
  EXPECT_GT(steps, uint64_t{Threads} * 1000);

  // Shared positions hold exactly the best facts any thread stored.
  uint64_t expectedEntries = 0, expectedDoubtful = 0;
  for (uint32_t i = 0; i < SharedPositions; ++i) {
    uint16_t minMate = 0xFFFF, maxNoMate = 0;
    for (const ThreadResult& r : results) {
      minMate = std::min(minMate, r.minMate[i]);
      maxNoMate = std::max(maxNoMate, r.maxNoMate[i]);
    }
    TRegisterEntry e;
    const bool stored = reg.ReadEntry(MakeBoard(i).data(), &e);
    if (minMate == 0xFFFF && maxNoMate == 0) {
      EXPECT_FALSE(stored) << i;
      continue;
    }
    ++expectedEntries;
    ASSERT_TRUE(stored) << "lost shared position " << i;
    ASSERT_EQ(e.nMovesMate, minMate == 0xFFFF ? 0 : minMate) << i;
    ASSERT_EQ(e.nMovesNoMate, maxNoMate) << i;
  }
  for (int t = 0; t < Threads; ++t) {
    const ThreadResult& r = results[t];
    for (uint32_t j = 0; j < r.privateStored; ++j) {
      TRegisterEntry e;
      ASSERT_TRUE(reg.ReadEntry(MakeBoard(PrivateBase + static_cast<uint32_t>(t) * PrivatePositions + j).data(), &e))
          << "lost private position " << t << "/" << j;
      ASSERT_EQ(GetCountWord(e), PrivateIsMate(j) ? MakeCountWord(PrivateCount(j), 0) : MakeCountWord(0, PrivateCount(j)));
    }
    expectedEntries += r.privateStored;
    for (uint32_t j = 0; j < r.doubtfulStored; ++j)
      ASSERT_EQ(reg.Find(DoubtfulCount(j), MakeBoard(DoubtfulBase + static_cast<uint32_t>(t) * PrivatePositions + j).data(),
                         1000 + static_cast<uint32_t>(t), 0),
                RegisterDoubtful)
          << "lost doubtful position " << t << "/" << j;
    expectedDoubtful += r.doubtfulStored;
  }
  EXPECT_EQ(reg.m_nTableElements.load(), expectedEntries);
  EXPECT_EQ(reg.m_Table.CountEntries(), expectedEntries);
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), expectedDoubtful);
  EXPECT_EQ(reg.m_Subregisters.size(), static_cast<size_t>(std::count_if(
                                           results.begin(), results.end(), [](const ThreadResult& r) { return r.doubtfulStored > 0; })));
}

// The same traffic on a register that keeps filling up: clean-ups run while
// others store and probe. Removal may drop entries, never turn an answer wrong.
TEST(RegisterStress, TrimmingWhileOthersWorkKeepsAnswersAndCountsRight) {
  const uint16_t savedLevel = g_shLastCleanupLevel.load();
  TAggregatedTemporaryChessboardRegister reg;
  reg.ResizeBuckets(16384, false);
  reg.m_nMaxElements = 30000;
  std::vector<ThreadResult> results(Threads);
  std::vector<std::thread> threads;
  std::atomic<bool> done{false};
  const auto end = std::chrono::steady_clock::now() + RunTime;
  for (int t = 0; t < Threads - 1; ++t)
    threads.emplace_back([&reg, t, end, &results] {
      ThreadResult& r = results[t];
      Rng rng{0x51ED2701ull * static_cast<uint64_t>(t + 3)};
      for (uint64_t step = 0; step < MaxStepsPerThread; ++step) {
        if ((step & 255) == 0 && std::chrono::steady_clock::now() >= end) break;
        r.steps = step + 1;
        const uint32_t i = rng.Next() % SharedPositions;
        const uint32_t op = rng.Next() % 8;
        const auto board = MakeBoard(op < 6 ? i : PrivateBase + static_cast<uint32_t>(t) * PrivatePositions + i);
        const uint16_t mate = TrueMate(i);
        if (op < 2) {
          if (mate) reg.Insert(board.data(), static_cast<uint16_t>(mate + 2 * (rng.Next() % 4)), true);
        } else if (op < 4) {
          reg.Insert(board.data(), static_cast<uint16_t>(1 + rng.Next() % (mate ? mate - 2 : 99)), false);
        } else if (op < 6) {
          const uint16_t n = static_cast<uint16_t>(1 + rng.Next() % 60);
          CheckSharedAnswer(r, i, n, reg.Find(n, board.data(), SharedHeur, 0));
        } else {
          reg.InsertWithFlag(static_cast<uint16_t>(5 + 2 * (rng.Next() % 20)), board.data(), 1000 + (i % 4), 0, true);
        }
      }
    });
  // One thread plays the solving passes: it takes heuristics keys into use and
  // gives them up, which drops their doubtful entries.
  threads.emplace_back([&reg, &done] {
    while (!done.load()) {
      for (uint32_t k = 0; k < 4; ++k) reg.AddDoubtful(1000 + k, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (uint32_t k = 0; k < 4; ++k) reg.RemoveDoubtful(1000 + k, 0);
      reg.EmptySomeDataWhenRegisterFull(true);
    }
  });
  for (int t = 0; t < Threads - 1; ++t) threads[t].join();
  done.store(true);
  threads.back().join();

  for (const ThreadResult& r : results)
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
  EXPECT_EQ(reg.m_nTableElements.load(), reg.m_Table.CountEntries());
  uint64_t doubtful = 0;
  for (auto& [key, sub] : reg.m_Subregisters) {
    EXPECT_EQ(sub->m_nTableElements.load(), sub->m_Table.CountEntries());
    doubtful += sub->m_Table.CountEntries();
  }
  EXPECT_EQ(reg.m_nDoubtfulElements.load(), doubtful);
  EXPECT_LE(reg.GetElementsCount(), reg.m_nMaxElements + Threads);
  g_shLastCleanupLevel.store(savedLevel);
}

}  // namespace
