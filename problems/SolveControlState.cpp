#include "problems/SolveControlState.h"

#include <mutex>
#include <new>

#include "platform/Platform.h"
#include "platform/SpinLock.h"
#include "problems/SearchGlobals.h"

namespace {

uint16_t RequestLevel(uint16_t level, uint16_t problemPlies) {
  return level == WholeLineRequestLevel ? static_cast<uint16_t>((problemPlies + 1) / 2) : level;
}

}  // namespace

// ---- TSolveControlState ----------------------------------------------------------------

TSolveControlState::~TSolveControlState() { delete[] m_pashParentWorker.load(); }

uint8_t TSolveControlState::LockControlState() {
  unsigned spins = 0;
  while (m_bControlSpin.exchange(1, std::memory_order_acquire) != 0) {
    if (++spins >= 64000) {
      spins = 0;
      platform::YieldThread();
    }
  }
  return 0;
}

void TSolveControlState::UnlockControlState() { m_bControlSpin.store(0, std::memory_order_release); }

void TSolveControlState::ResetForRun() {
  TControlStateLock lock(this);
  m_bUserStop = 0;
  m_shControlTarget.store(-1, std::memory_order_relaxed);
  m_nControlState.store(ControlRunning, std::memory_order_relaxed);
}

uint8_t TSolveControlState::RaiseControlState(uint8_t state, int16_t target) {
  TControlStateLock lock(this);
  const uint8_t current = State();
  if (state < current) return 0;
  if (state == current) {
    if (Target() == target) return 255;
    if (target != -1) return 0;
  }
  m_shControlTarget.store(target, std::memory_order_relaxed);
  m_nControlState.store(state, std::memory_order_relaxed);
  return 1;
}

uint8_t TSolveControlState::SetControlStateUnlessStopping(uint8_t state, int16_t target) {
  TControlStateLock lock(this);
  if (State() >= ControlStopRequested) return 0;
  m_shControlTarget.store(target, std::memory_order_relaxed);
  m_nControlState.store(state, std::memory_order_relaxed);
  return 1;
}

void TSolveControlState::RequestStopAll() {
  TControlStateLock lock(this);
  m_shControlTarget.store(-1, std::memory_order_relaxed);
  m_nControlState.store(ControlStopRequested, std::memory_order_relaxed);
}

uint8_t TSolveControlState::ClearStopRequest(int16_t worker) {
  TControlStateLock lock(this);
  const uint8_t state = State();
  const int16_t target = Target();
  if (state >= ControlStopRequested && target == -1) return 0;
  if (worker != -1 && target != worker && state >= ControlStopRequested) return 0;
  m_nControlState.store(ControlRunning, std::memory_order_relaxed);
  return 1;
}

uint8_t TSolveControlState::ExpireCopyMovesRequest(uint64_t nowMs) {
  TControlStateLock lock(this);
  if (State() != ControlCopyMovesRequested || nowMs <= m_tRequestTime + RequestLifetimeMs) return 0;
  m_shControlTarget.store(m_shSavedTarget, std::memory_order_relaxed);
  m_nControlState.store(static_cast<uint8_t>(m_shSavedState), std::memory_order_relaxed);
  return 1;
}

void TSolveControlState::CancelCopyMovesRequest() {
  TControlStateLock lock(this);
  if (State() == ControlCopyMovesRequested) m_nControlState.store(ControlRunning, std::memory_order_relaxed);
}

uint8_t TSolveControlState::EndCopyMovesRequest(uint8_t state, int16_t target) {
  if (State() != ControlCopyMovesRequested) return 0;
  TControlStateLock lock(this);
  if (State() != ControlCopyMovesRequested) return 0;
  m_shControlTarget.store(target, std::memory_order_relaxed);
  m_nControlState.store(state, std::memory_order_relaxed);
  return 1;
}

bool TSolveControlState::RequestPause(int16_t target) {
  for (;;) {
    {
      TControlStateLock lock(this);
      const uint8_t state = State();
      if (state == ControlRunning) {
        m_shControlTarget.store(target, std::memory_order_relaxed);
        m_nControlState.store(ControlPaused, std::memory_order_relaxed);
        return true;
      }
      // Waiting on a pause or a stop would never end.
      if (state != ControlCopyMovesRequested) return false;
    }
    // A one-shot request ends within its lifetime.
    ExpireCopyMovesRequest(platform::TickCountMs());
    platform::SleepMs(1);
  }
}

bool TSolveControlState::ResumeFromPause() {
  TControlStateLock lock(this);
  if (State() != ControlPaused) return false;
  m_nControlState.store(ControlRunning, std::memory_order_relaxed);
  return true;
}

uint64_t TSolveControlState::PlaceCopyMovesRequest(int16_t target, uint16_t level, uint16_t problemPlies,
                                                    bool beingSolved, uint64_t nowMs) {
  if (!beingSolved || g_nCopyRequestsServed.load() < g_nCopyRequestsIssued.load()) return 0;
  for (int attempt = 0; attempt < 65536; ++attempt) {
    TControlStateLock lock(this);
    const uint8_t state = State();
    if (state != ControlRunning && state != ControlPaused) continue;
    m_shSavedState = state;
    m_shSavedTarget = Target();
    m_shControlTarget.store(target, std::memory_order_relaxed);
    m_shRequestDepth = RequestLevel(level, problemPlies);
    m_tRequestTime = nowMs;
    m_nRequestOperation = RequestCopyMoves;
    m_nControlState.store(ControlCopyMovesRequested, std::memory_order_relaxed);
    return g_nCopyRequestsIssued.fetch_add(1) + 1;
  }
  return 0;
}

bool TSolveControlState::WithdrawCopyMovesRequest(uint64_t ticket) {
  TControlStateLock lock(this);
  if (g_nCopyRequestsServed.load() >= ticket) return false;
  m_shControlTarget.store(m_shSavedTarget, std::memory_order_relaxed);
  m_nControlState.store(static_cast<uint8_t>(m_shSavedState), std::memory_order_relaxed);
  g_nCopyRequestsServed.fetch_add(1);
  return true;
}

bool TSolveControlState::RequestCopyMovesMade(int16_t target, uint16_t level, uint16_t problemPlies,
                                              bool beingSolved) {
  const uint64_t ticket = PlaceCopyMovesRequest(target, level, problemPlies, beingSolved, platform::TickCountMs());
  if (!ticket) return false;
  const uint64_t start = platform::TickCountMs();
  while (g_nCopyRequestsServed.load() < ticket) {
    if (platform::TickCountMs() - start >= CopyMovesAnswerWaitMs) {
      WithdrawCopyMovesRequest(ticket);
      break;
    }
    platform::SleepMs(1);
  }
  return true;
}

bool TSolveControlState::RequestSkipMoves(int16_t target, uint16_t level, uint16_t problemPlies, uint8_t operation,
                                          uint8_t count, const TMove& move, bool beingSolved, uint64_t nowMs) {
  if (!beingSolved) return false;
  for (int attempt = 0; attempt < 65536; ++attempt) {
    TControlStateLock lock(this);
    if (State() != ControlRunning) continue;
    m_shSavedState = ControlRunning;
    m_shSavedTarget = Target();
    m_shControlTarget.store(target, std::memory_order_relaxed);
    m_shRequestDepth = RequestLevel(level, problemPlies);
    m_nRequestOperation = operation;
    m_nRequestCount = count;
    m_RequestMove = move;
    m_tRequestTime = nowMs;
    m_nControlState.store(ControlCopyMovesRequested, std::memory_order_relaxed);
    return true;
  }
  return false;
}

void TSolveControlState::SetParentWorkerNumber(int16_t parent, int16_t child) {
  if (child < 0) return;
  int16_t* table = m_pashParentWorker.load(std::memory_order_acquire);
  if (!table) {
    std::lock_guard<platform::CriticalSection> guard(ParentWorkerTableSection());
    table = m_pashParentWorker.load(std::memory_order_acquire);
    if (!table) {
      table = new (std::nothrow) int16_t[ParentWorkerTableSize];
      if (!table) return;
      for (int i = 0; i < ParentWorkerTableSize; ++i) table[i] = -1;
      m_pashParentWorker.store(table, std::memory_order_release);
    }
  }
  std::atomic_ref<int16_t>(table[child]).store(parent, std::memory_order_release);
}

int16_t TSolveControlState::ParentWorkerNumber(int16_t child) const {
  const int16_t* table = m_pashParentWorker.load(std::memory_order_acquire);
  if (!table || child < 0) return -1;
  return std::atomic_ref<int16_t>(const_cast<int16_t&>(table[child])).load(std::memory_order_acquire);
}

bool TSolveControlState::IsAncestorWorker(int16_t ancestor, int16_t worker) const {
  // The step limit ends the walk on a table that loops.
  for (int steps = 0; worker != -1 && steps <= ParentWorkerTableSize; ++steps) {
    if (worker == ancestor) return true;
    worker = ParentWorkerNumber(worker);
  }
  return false;
}

