// A critical section that spins a given number of times before it blocks.
#pragma once
#include <mutex>

#include "platform/Platform.h"

namespace platform {

class CriticalSection {
 public:
  explicit CriticalSection(unsigned spinCount = 64000) : m_spinCount(spinCount) {}
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() {
    for (unsigned i = 0; i < m_spinCount; ++i)
      if (m_mutex.try_lock()) return;
    m_mutex.lock();
  }
  bool TryEnter() { return m_mutex.try_lock(); }
  void Leave() { m_mutex.unlock(); }

  // For std::lock_guard and friends.
  void lock() { Enter(); }
  bool try_lock() { return TryEnter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex m_mutex;
  unsigned m_spinCount;
};

}  // namespace platform
