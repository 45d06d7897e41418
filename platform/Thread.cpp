#include "platform/Thread.h"

#include <pthread.h>

#include <limits.h>

namespace platform {

struct Thread::Impl {
  pthread_t id{};
  std::function<void()> fn;
};

namespace {
void* Trampoline(void* arg) {
  auto* impl = static_cast<Thread::Impl*>(arg);
  impl->fn();
  return nullptr;
}
}  // namespace

Thread::Thread() = default;

Thread::Thread(Thread&& other) noexcept
    : m_pImpl(std::move(other.m_pImpl)), m_bStarted(other.m_bStarted), m_nStack(other.m_nStack) {
  other.m_bStarted = false;
}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    Join();
    m_pImpl = std::move(other.m_pImpl);
    m_bStarted = other.m_bStarted;
    m_nStack = other.m_nStack;
    other.m_bStarted = false;
  }
  return *this;
}

Thread::~Thread() { Join(); }

bool Thread::Start(std::size_t stackBytes, std::function<void()> fn) {
  Join();
  auto impl = std::make_unique<Impl>();
  impl->fn = std::move(fn);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  if (stackBytes < static_cast<size_t>(PTHREAD_STACK_MIN)) stackBytes = static_cast<size_t>(PTHREAD_STACK_MIN);
  const bool sized = pthread_attr_setstacksize(&attr, stackBytes) == 0;
  const bool started = sized && pthread_create(&impl->id, &attr, &Trampoline, impl.get()) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return false;
  m_pImpl = std::move(impl);
  m_bStarted = true;
  m_nStack = stackBytes;
  return true;
}

void Thread::Join() {
  if (!m_bStarted) return;
  pthread_join(m_pImpl->id, nullptr);
  m_bStarted = false;
  m_pImpl.reset();
}

}  // namespace platform
