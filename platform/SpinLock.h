// Spin flags, the registers' reader-writer spin lock and small scope guards.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/CriticalSection.h"

// ---- Byte spin flags (0 free, 1 taken) ---------------------------------------
inline uint8_t TryLockSpinFlag(uint8_t* flag) {
  return std::atomic_ref<uint8_t>(*flag).exchange(1, std::memory_order_acquire);
}
inline void UnlockSpinFlag(uint8_t* flag) { std::atomic_ref<uint8_t>(*flag).store(0, std::memory_order_release); }

// Takes a spin flag for a scope: spins without pause until it is free.
class TSpinFlagGuard {
 public:
  explicit TSpinFlagGuard(uint8_t* flag) : m_pFlag(flag) {
    while (TryLockSpinFlag(m_pFlag)) {
    }
  }
  ~TSpinFlagGuard() { ReleaseSpinGuard(); }
  void ReleaseSpinGuard() {
    if (!m_bReleased) {
      UnlockSpinFlag(m_pFlag);
      m_bReleased = true;
    }
  }
  TSpinFlagGuard(const TSpinFlagGuard&) = delete;
  TSpinFlagGuard& operator=(const TSpinFlagGuard&) = delete;

 private:
  uint8_t* m_pFlag;
  bool m_bReleased = false;
};

// ---- Critical-section guard -------------------------------------------------
struct TCriticalSectionGuard {
  int32_t m_nCount = 0;
  platform::CriticalSection* m_pSection = nullptr;
  TCriticalSectionGuard() = default;
  TCriticalSectionGuard(platform::CriticalSection* section, bool enter) { EnterGuardedSection(section, enter); }
  ~TCriticalSectionGuard() { LeaveGuardedSection(); }
  TCriticalSectionGuard(const TCriticalSectionGuard&) = delete;
  TCriticalSectionGuard& operator=(const TCriticalSectionGuard&) = delete;

  void EnterGuardedSection(platform::CriticalSection* section, bool enter) {
    m_pSection = section;
    m_nCount = 0;
    if (enter) {
      section->Enter();
      m_nCount = 1;
    }
  }
  // End of scope: leaves only when still held.
  void LeaveGuardedSection() {
    if (m_nCount > 0) {
      --m_nCount;
      m_pSection->Leave();
    }
  }
  // Leaves early; the end of scope then does nothing.
  void UnlockGuardedSection() { LeaveGuardedSection(); }
};

// ---- Reader-writer spin lock --------------------------------------------------
// Writers first; a writer may re-enter as writer and enter as reader. A thread
// that holds read locks may take the write lock: it waits only for the others.
class CSharedSpinLock {
 public:
  static constexpr int SpinCount = 64000;

  void LockExclusive();
  void UnlockExclusive();
  void LockShared();
  void UnlockShared();
  bool IsOwnedByCurrentThread() const;

  std::atomic<int32_t> m_nExclusive{0};
  std::atomic<int32_t> m_nRecursion{0};
  std::atomic<int32_t> m_nPendingWriters{0};
  std::atomic<int32_t> m_nReaders{0};
  std::atomic<uint32_t> m_nOwnerThread{0};

 private:
  void LockSharedSlow();
};

// Writer guard (AcquireRecursiveSpinLock on construction, ReleaseRecursiveSpinLock on exit).
class TExclusiveSpinLockGuard {
 public:
  explicit TExclusiveSpinLockGuard(CSharedSpinLock* lock) : m_pLock(lock) {
    if (m_pLock) m_pLock->LockExclusive();
  }
  ~TExclusiveSpinLockGuard() { Release(); }
  void Release() {
    if (m_pLock) {
      m_pLock->UnlockExclusive();
      m_pLock = nullptr;
    }
  }
  TExclusiveSpinLockGuard(const TExclusiveSpinLockGuard&) = delete;
  TExclusiveSpinLockGuard& operator=(const TExclusiveSpinLockGuard&) = delete;

 private:
  CSharedSpinLock* m_pLock;
};

// Reader guard (ReleaseReaderLock on exit).
class TSharedSpinLockGuard {
 public:
  explicit TSharedSpinLockGuard(CSharedSpinLock* lock) : m_pLock(lock) {
    if (m_pLock) m_pLock->LockShared();
  }
  ~TSharedSpinLockGuard() { Release(); }
  void Release() {
    if (m_pLock) {
      m_pLock->UnlockShared();
      m_pLock = nullptr;
    }
  }
  TSharedSpinLockGuard(const TSharedSpinLockGuard&) = delete;
  TSharedSpinLockGuard& operator=(const TSharedSpinLockGuard&) = delete;

 private:
  CSharedSpinLock* m_pLock;
};

// ---- Scope guards that put a value back --------------------------------------
template <class T>
class TRestoreSaved {  // RestoreSavedByte / RestoreSavedShort
 public:
  explicit TRestoreSaved(T* place) : m_pPlace(place), m_saved(*place) {}
  TRestoreSaved(T* place, T newValue) : m_pPlace(place), m_saved(*place) { *place = newValue; }
  ~TRestoreSaved() { *m_pPlace = m_saved; }
  TRestoreSaved(const TRestoreSaved&) = delete;
  TRestoreSaved& operator=(const TRestoreSaved&) = delete;

 private:
  T* m_pPlace;
  T m_saved;
};

// Increments a byte for a scope (IncrementByteGuard / DecrementByteGuard).
class TIncrementByteGuard {
 public:
  explicit TIncrementByteGuard(uint8_t* byte) : m_pByte(byte) { ++*m_pByte; }
  ~TIncrementByteGuard() { --*m_pByte; }
  TIncrementByteGuard(const TIncrementByteGuard&) = delete;
  TIncrementByteGuard& operator=(const TIncrementByteGuard&) = delete;

 private:
  uint8_t* m_pByte;
};

// Atomically decrements a 64-bit counter at the end of a scope.
class TDecrementCounterGuard {
 public:
  explicit TDecrementCounterGuard(std::atomic<int64_t>* counter) : m_pCounter(counter) {}
  ~TDecrementCounterGuard() {
    if (m_pCounter) m_pCounter->fetch_sub(1);
  }
  TDecrementCounterGuard(const TDecrementCounterGuard&) = delete;
  TDecrementCounterGuard& operator=(const TDecrementCounterGuard&) = delete;

 private:
  std::atomic<int64_t>* m_pCounter;
};

inline uint8_t AtomicDecrementByte(uint8_t* byte) { return std::atomic_ref<uint8_t>(*byte).fetch_sub(1) - 1; }
template <class T>
inline T* AtomicStorePointer(T** place, T* value) {
  std::atomic_ref<T*>(*place).exchange(value);
  return value;
}
inline uint16_t AtomicStoreShort(uint16_t* place, uint16_t value) {
  std::atomic_ref<uint16_t>(*place).exchange(value);
  return value;
}
