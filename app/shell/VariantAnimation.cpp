#include "app/shell/VariantAnimation.h"

#include <chrono>

namespace tavrel::app {

void TVariantAnimation::Start(size_t steps, unsigned delayMs, std::function<void(size_t)> show,
                              std::function<void(bool)> done) {
  Stop();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State = TState::Running;
    m_bStop = false;
    m_nShown = 0;
  }
  m_Thread = std::thread(&TVariantAnimation::Run, this, steps, delayMs, std::move(show), std::move(done));
}

void TVariantAnimation::Run(size_t steps, unsigned delayMs, std::function<void(size_t)> show,
                            std::function<void(bool)> done) {
  bool stopped = false;
  for (size_t i = 0; i < steps; ++i) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The delay before the move; a stop ends it at once, a pause holds the clock.
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    for (;;) {
      if (m_bStop) break;
      if (m_State == TState::Paused) {
        const auto left = due - std::chrono::steady_clock::now();
        m_Wake.wait(lock, [this] { return m_bStop || m_State != TState::Paused; });
        due = std::chrono::steady_clock::now() + std::max(left, std::chrono::steady_clock::duration::zero());
        continue;
      }
      if (m_Wake.wait_until(lock, due, [this] { return m_bStop || m_State == TState::Paused; })) continue;
      break;  // the delay is over
    }
    if (m_bStop) {
      stopped = true;
      break;
    }
    lock.unlock();
    if (show) show(i);
    lock.lock();
    ++m_nShown;
  }
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_State = TState::Idle;
  }
  if (done) done(stopped);
}

void TVariantAnimation::Pause() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_State == TState::Running) m_State = TState::Paused;
  m_Wake.notify_all();
}

void TVariantAnimation::Resume() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_State == TState::Paused) m_State = TState::Running;
  m_Wake.notify_all();
}

void TVariantAnimation::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStop = true;
    m_Wake.notify_all();
  }
  if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) m_Thread.join();
}

TVariantAnimation::TState TVariantAnimation::State() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_State;
}

size_t TVariantAnimation::Shown() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nShown;
}

}  // namespace tavrel::app
