#include "platform/SpinLock.h"

#include "platform/Platform.h"

namespace {

// Read locks held by this thread, per lock, so that a reader that also asks
// for the write lock waits only for the other readers.
struct ReadHold {
  const CSharedSpinLock* lock;
  int32_t count;
};
constexpr int MaxReadHolds = 16;
thread_local ReadHold t_readHolds[MaxReadHolds];

int32_t OwnReadCount(const CSharedSpinLock* lock) {
  for (const ReadHold& h : t_readHolds)
    if (h.lock == lock) return h.count;
  return 0;
}

void AddOwnRead(const CSharedSpinLock* lock, int32_t delta) {
  ReadHold* freeSlot = nullptr;
  for (ReadHold& h : t_readHolds) {
    if (h.lock == lock) {
      h.count += delta;
      if (h.count <= 0) h = ReadHold{nullptr, 0};
      return;
    }
    if (!h.lock && !freeSlot) freeSlot = &h;
  }
  // Untracked holds (more than MaxReadHolds locks at once) only lose the
  // re-entry allowance; they stay correct for other threads.
  if (delta > 0 && freeSlot) *freeSlot = ReadHold{lock, delta};
}

// Waits with the back-off of the readers' slow path.
class Backoff {
 public:
  void Pause() {
    if (++m_nSpins <= CSharedSpinLock::SpinCount) return;
    if (!m_tStart) m_tStart = platform::TickCountMs();
    platform::SleepMs(platform::TickCountMs() - m_tStart >= 256 ? 1 : 0);
  }

 private:
  int m_nSpins = 0;
  uint64_t m_tStart = 0;
};

}  // namespace

bool CSharedSpinLock::IsOwnedByCurrentThread() const {
  return m_nExclusive.load() != 0 && m_nOwnerThread.load() == platform::CurrentThreadId();
}

void CSharedSpinLock::LockExclusive() {
  const uint32_t me = platform::CurrentThreadId();
  for (int attempts = 0;; ++attempts) {
    if (m_nExclusive.load() == 0 && m_nExclusive.exchange(1) == 0) break;
    if (m_nOwnerThread.load() == me) {
      // Re-entry: readers were drained when the lock was first taken and no
      // other thread can have entered since.
      m_nRecursion.fetch_add(1);
      return;
    }
    if (attempts >= 2 * SpinCount) platform::YieldThread();
  }
  m_nOwnerThread.store(me);
  m_nPendingWriters.fetch_add(1);
  const int32_t own = OwnReadCount(this);
  for (int checks = 0; m_nReaders.load() > own; ++checks)
    if (checks >= SpinCount) platform::YieldThread();
  m_nPendingWriters.fetch_sub(1);
}

void CSharedSpinLock::UnlockExclusive() {
  if (m_nRecursion.load() > 0) {
    m_nRecursion.fetch_sub(1);
    return;
  }
  m_nOwnerThread.store(0);
  m_nExclusive.store(0);
}

void CSharedSpinLock::LockShared() {
  // Fast path: count in first, then check; back out when a writer is about.
  m_nReaders.fetch_add(1);
  if ((m_nExclusive.load() == 0 && m_nPendingWriters.load() == 0) ||
      m_nOwnerThread.load() == platform::CurrentThreadId()) {
    AddOwnRead(this, 1);
    return;
  }
  m_nReaders.fetch_sub(1);
  LockSharedSlow();
}

void CSharedSpinLock::LockSharedSlow() {
  const uint32_t me = platform::CurrentThreadId();
  Backoff backoff;
  for (;;) {
    const bool mine = m_nOwnerThread.load() == me;
    if (!mine && (m_nPendingWriters.load() > 0 || m_nExclusive.load() != 0)) {
      backoff.Pause();
      continue;
    }
    m_nReaders.fetch_add(1);
    if (m_nExclusive.load() == 0 || m_nOwnerThread.load() == me) break;
    m_nReaders.fetch_sub(1);
    backoff.Pause();
  }
  AddOwnRead(this, 1);
}

void CSharedSpinLock::UnlockShared() {
  AddOwnRead(this, -1);
  m_nReaders.fetch_sub(1);
}
