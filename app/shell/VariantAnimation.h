// Playing a stored variant move by move on a thread of its own, with pause,
// resume and stop. A paused animation sleeps on a condition until it is
// resumed or stopped; it never spins.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrel::app {

class TVariantAnimation {
 public:
  enum class TState { Idle, Running, Paused };
  TVariantAnimation() = default;
  TVariantAnimation(const TVariantAnimation&) = delete;
  TVariantAnimation& operator=(const TVariantAnimation&) = delete;
  ~TVariantAnimation() { Stop(); }

  // Calls show(i) for i = 0 .. steps - 1 on the animation thread, waiting
  // delayMs before each step; done() runs on that thread at the end (stopped or
  // not). A running animation is stopped first.
  void Start(size_t steps, unsigned delayMs, std::function<void(size_t)> show, std::function<void(bool stopped)> done);
  void Pause();
  void Resume();
  // Stops and waits for the thread; safe from any thread but the animation's own.
  void Stop();
  TState State() const;
  // Steps shown so far.
  size_t Shown() const;

 private:
  void Run(size_t steps, unsigned delayMs, std::function<void(size_t)> show, std::function<void(bool)> done);
  mutable std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::thread m_Thread;
  TState m_State = TState::Idle;
  bool m_bStop = false;
  size_t m_nShown = 0;
};

}  // namespace tavrel::app
