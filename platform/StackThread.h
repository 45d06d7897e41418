// A joinable thread with an explicit stack size and an optional lower priority.
#pragma once
#include <cstddef>
#include <functional>

namespace platform {

class StackThread {
 public:
  StackThread() = default;
  ~StackThread();  // joins a thread still running
  StackThread(const StackThread&) = delete;
  StackThread& operator=(const StackThread&) = delete;

  // Starts fn on a new thread with at least stackBytes of stack. False when the thread
  // could not be created (nothing runs then). Only on an object without a running thread.
  bool Start(size_t stackBytes, std::function<void()> fn);
  // The priority the next Start gives the thread: negative values lower it (two nice steps
  // each), 0 and above leave it normal.
  void SetPriority(int priority) { m_nPriority = priority; }
  // Waits for the thread to end; nothing without one.
  void Join();
  bool Running() const { return m_bStarted; }

 private:
  static void* Entry(void* self);

  unsigned long m_nHandle = 0;
  bool m_bStarted = false;
  int m_nPriority = 0;
  std::function<void()> m_Fn;
};

// Test hook: after `after` more starts have succeeded, the next count thread starts fail.
void FailNextThreadStarts(int count, int after = 0);

}  // namespace platform
