#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/SpinLock.h"

namespace {

using namespace std::chrono_literals;

TEST(SpinLockTest, WriterReentryNeedsTwoReleases) {
  CSharedSpinLock lock;
  lock.LockExclusive();
  lock.LockExclusive();
  lock.UnlockExclusive();
  EXPECT_EQ(lock.m_nExclusive.load(), 1);

  std::atomic<bool> entered{false};
  std::thread other([&] {
    TExclusiveSpinLockGuard g(&lock);
    entered = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(entered.load());
  lock.UnlockExclusive();
  other.join();
  EXPECT_TRUE(entered.load());
  EXPECT_EQ(lock.m_nExclusive.load(), 0);
}

TEST(SpinLockTest, WriterMayReadAndReaderMayUpgradeWithoutWaitingForItself) {
  CSharedSpinLock lock;
  {
    TExclusiveSpinLockGuard w(&lock);
    TSharedSpinLockGuard r(&lock);  // writer enters as reader
    TExclusiveSpinLockGuard w2(&lock);  // and re-enters as writer while reading
  }
  {
    TSharedSpinLockGuard r(&lock);
    TExclusiveSpinLockGuard w(&lock);  // reader takes the write lock: waits only for others
    EXPECT_TRUE(lock.IsOwnedByCurrentThread());
  }
  EXPECT_EQ(lock.m_nReaders.load(), 0);
  EXPECT_EQ(lock.m_nExclusive.load(), 0);
}

TEST(SpinLockTest, WaitingWriterBlocksNewReaders) {
  CSharedSpinLock lock;
  lock.LockShared();
  std::atomic<bool> writerIn{false}, lateReaderIn{false};
  std::thread writer([&] {
    TExclusiveSpinLockGuard g(&lock);
    writerIn = true;
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(lateReaderIn.load());
  });
  while (lock.m_nPendingWriters.load() == 0) std::this_thread::yield();
  std::thread lateReader([&] {
    TSharedSpinLockGuard g(&lock);
    lateReaderIn = true;
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(writerIn.load());
  EXPECT_FALSE(lateReaderIn.load());
  lock.UnlockShared();
  writer.join();
  lateReader.join();
  EXPECT_TRUE(writerIn.load());
  EXPECT_TRUE(lateReaderIn.load());
}

// Readers see a consistent pair; writers (some re-entering) keep it consistent.
TEST(SpinLockTest, ContentionKeepsDataConsistent) {
  CSharedSpinLock lock;
  long a = 0, b = 0;
  std::atomic<bool> torn{false};
  std::vector<std::thread> threads;
  constexpr int Iterations = 2000;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < Iterations; ++i) {
        TExclusiveSpinLockGuard g(&lock);
        ++a;
        if (t % 2) {
          TExclusiveSpinLockGuard again(&lock);
          TSharedSpinLockGuard alsoRead(&lock);
          ++b;
        } else {
          ++b;
        }
      }
    });
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < Iterations; ++i) {
        TSharedSpinLockGuard g(&lock);
        if (a != b) torn = true;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_FALSE(torn.load());
  EXPECT_EQ(a, 4 * Iterations);
  EXPECT_EQ(b, 4 * Iterations);
  EXPECT_EQ(lock.m_nReaders.load(), 0);
}

TEST(SpinLockTest, SpinFlagGuardExcludes) {
  uint8_t flag = 0;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        TSpinFlagGuard g(&flag);
        ++counter;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter, 20000);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(TryLockSpinFlag(&flag), 0);
  EXPECT_EQ(TryLockSpinFlag(&flag), 1);
}

TEST(SpinLockTest, CriticalSectionGuardLeavesOnce) {
  platform::CriticalSection cs(10);
  {
    TCriticalSectionGuard g(&cs, true);
    g.UnlockGuardedSection();
    EXPECT_EQ(g.m_nCount, 0);
    // A second leave would unlock a mutex we do not hold.
  }
  std::thread other([&] {
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
  });
  other.join();
}

TEST(SpinLockTest, ScopeGuardsRestore) {
  uint8_t byte = 7;
  uint16_t word = 300;
  {
    TRestoreSaved<uint8_t> rb(&byte, 9);
    TRestoreSaved<uint16_t> rw(&word);
    TIncrementByteGuard inc(&byte);
    word = 1;
    EXPECT_EQ(byte, 10);
  }
  EXPECT_EQ(byte, 7);
  EXPECT_EQ(word, 300);
  std::atomic<int64_t> counter{3};
  { TDecrementCounterGuard g(&counter); }
  EXPECT_EQ(counter.load(), 2);
  uint8_t b = 1;
  EXPECT_EQ(AtomicDecrementByte(&b), 0);
}

}  // namespace
