// Threads with a chosen stack size (pthreads underneath): the engine threads need more
// stack than the default for long stipulations.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class Thread {
 public:
  Thread();
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Joins a thread that is still joinable.
  ~Thread();

  // Starts fn on a new thread with at least stackBytes of stack. False (and nothing started)
  // when the system refuses the thread.
  bool Start(std::size_t stackBytes, std::function<void()> fn);
  bool Joinable() const { return m_bStarted; }
  void Join();
  // The stack size the thread was given (0 before Start).
  std::size_t StackSize() const { return m_nStack; }

  struct Impl;

 private:
  std::unique_ptr<Impl> m_pImpl;
  bool m_bStarted = false;
  std::size_t m_nStack = 0;
};

}  // namespace platform
