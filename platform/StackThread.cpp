#include "platform/StackThread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {
// Test hook: number of thread starts that succeed first, then the number that fail.
std::atomic<int> g_nPassStarts{0};
std::atomic<int> g_nFailStarts{0};
}  // namespace

void FailNextThreadStarts(int count, int after) {
  g_nPassStarts.store(after);
  g_nFailStarts.store(count);
}

StackThread::~StackThread() { Join(); }

void* StackThread::Entry(void* self) {
  auto* thread = static_cast<StackThread*>(self);
  if (thread->m_nPriority < 0) {
    // A Linux thread has a nice value of its own.
    const int tid = static_cast<int>(syscall(SYS_gettid));
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid)) - 2 * thread->m_nPriority;
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice > 19 ? 19 : nice);
  }
  thread->m_Fn();
  return nullptr;
}

bool StackThread::Start(size_t stackBytes, std::function<void()> fn) {
  if (m_bStarted) return false;
  int passing = g_nPassStarts.load();
  while (passing > 0 && !g_nPassStarts.compare_exchange_weak(passing, passing - 1)) {
  }
  int failing = passing > 0 ? 0 : g_nFailStarts.load();
  while (failing > 0 && !g_nFailStarts.compare_exchange_weak(failing, failing - 1)) {
  }
  if (failing > 0) return false;
  m_Fn = std::move(fn);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
  pthread_attr_setstacksize(&attr, stackBytes < minimum ? minimum : stackBytes);
  pthread_t handle;
  const int rc = pthread_create(&handle, &attr, &StackThread::Entry, this);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    m_Fn = nullptr;
    return false;
  }
  m_nHandle = static_cast<unsigned long>(handle);
  m_bStarted = true;
  return true;
}

void StackThread::Join() {
  if (!m_bStarted) return;
  pthread_join(static_cast<pthread_t>(m_nHandle), nullptr);
  m_bStarted = false;
  m_Fn = nullptr;
}

}  // namespace platform
