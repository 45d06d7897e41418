// Freeing room in a full temporary register, the doubtful use counts and the
// register log.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/CriticalSection.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "registers/TmpRegFile.h"

std::atomic<uint16_t> g_shLastCleanupLevel{0};

namespace {

// Clean-ups of all registers run one at a time.
platform::CriticalSection& CleanupSection() {
  static platform::CriticalSection* section = new platform::CriticalSection(64000);
  return *section;
}
uint8_t g_bCleanupRunning = 0;

uint32_t AddSaturating(uint32_t a, uint32_t b) { return a > UINT32_MAX - b ? UINT32_MAX : a + b; }

bool TrialAllocationSucceeds() {
  void* p = std::malloc(1024);
  if (!p) return false;
  std::free(p);
  return true;
}

}  // namespace

bool IsRegisterCleanupRunning() { return std::atomic_ref<uint8_t>(g_bCleanupRunning).load() != 0; }

void TAggregatedTemporaryChessboardRegister::LogRegisterInfo(const char* text, int parameter1, int parameter2) {
  if (!g_bRegisterInfoLog) return;
  TCriticalSectionGuard guard(&m_csLog, true);
  FILE* file = std::fopen("registerInfo.log", "a");
  if (!file) return;
  std::fprintf(file, "%s, msg params: %d, %d\n", text, parameter1, parameter2);
  std::fprintf(file, "\t\t\tElementsIn= %d, DoubtfulElementsIn=%d\n", static_cast<int>(m_nElements.load()),
               static_cast<int>(m_nDoubtfulElements.load()));
  std::fclose(file);
}

bool TAggregatedTemporaryChessboardRegister::IsProblemBeingStopped() {
  return m_pProblem && m_pProblem->IsRunBeingStopped();
}

void TAggregatedTemporaryChessboardRegister::AutoSaveIfDue(uint64_t now) {
  if (m_pProblem) m_pProblem->AutoSaveRegisterIfDue(now);
}

bool TAggregatedTemporaryChessboardRegister::EmptySomeDataWhenRegisterFull(bool memoryPressure) {
  LogRegisterInfo("EmptySomeDataWhenRegisterFull started", memoryPressure ? 1 : 0, 0);
  std::atomic_ref<uint8_t> running(g_bCleanupRunning);
  if (running.load()) return false;
  platform::CriticalSection& section = CleanupSection();
  if (!section.TryEnter()) return false;  // another clean-up is starting: no waiting
  const uint8_t wasRunning = running.exchange(1);
  struct TLeave {
    std::atomic_ref<uint8_t>& flag;
    uint8_t old;
    platform::CriticalSection& section;
    ~TLeave() {
      flag.store(old);
      section.Leave();
    }
  } leave{running, wasRunning, section};

  if (platform::TickCountMs() <= m_nLastCleanupTick + 64) return true;
  const uint32_t limit = MaxElements();
  if (memoryPressure) {
    const uint32_t count = GetElementsCount();
    const uint32_t free = count >= limit ? 0 : limit - count;
    if (free >= limit / 4) return true;
  }
  AutoSaveIfDue(platform::TickCountMs());

  const uint32_t count0 = GetElementsCount();
  uint32_t removed = RemoveUnusedDoubtful();
  bool enough = removed > (memoryPressure ? 262144u : 4096u);
  if (!enough && StoresShortCounts()) {
    removed = AddSaturating(removed, RemoveNMovers(3));
    enough = removed > 4096;
    if (removed < limit / 3) {
      SetStoreShortCounts(false);
      TSharedSpinLockGuard lock(&m_Lock);
      for (auto& [key, sub] : m_Subregisters)
        if (sub) sub->SetStoreShortCounts(false);
    }
  }

  const uint16_t last = g_shLastCleanupLevel.load();
  uint16_t n = last > 6 ? static_cast<uint16_t>(last - 2) : 5;
  for (;;) {
    if (enough && GetElementsCount() < count0 && TrialAllocationSucceeds()) break;
    if (IsProblemBeingStopped()) break;
    removed = AddSaturating(removed, AddSaturating(RemoveNMovers(n), RemoveNMovers(static_cast<uint16_t>(n - 1))));
    g_shLastCleanupLevel.store(n);
    const uint32_t threshold =
        memoryPressure ? std::max<uint32_t>(limit / 12, 524288) : std::max<uint32_t>(limit / 25, 4096);
    const uint32_t count = GetElementsCount();
    if (removed > threshold)
      enough = true;
    else if (!enough && count <= limit && limit - count >= limit / 5)
      enough = true;
    if (n >= 255) {
      if (!IsProblemBeingStopped()) LogRegisterInfo("!!!! EmptySomeDataWhenRegisterFull failed.", 0, 0);
      break;
    }
    n = static_cast<uint16_t>(n + 2);
  }
  LogRegisterInfo("EmptySomeDataWhenRegisterFull complete", 0, 0);
  m_nLastCleanupTick = platform::TickCountMs();
  return true;
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveNMovers(uint16_t n) {
  LogRegisterInfo("TAggregatedTemporaryChessboardRegister::RemoveNMovers start.", n, 0);
  uint32_t removed = TTemporaryChessboardRegister<0>::RemoveNMovers(n);
  TSharedSpinLockGuard lock(&m_Lock);
  for (auto& [key, sub] : m_Subregisters) {
    if (IsProblemBeingStopped()) break;
    if (sub) removed = AddSaturating(removed, sub->RemoveNMovers(n));
  }
  LogRegisterInfo("TAggregatedTemporaryChessboardRegister::RemoveNMovers complete.", n, 0);
  return removed;
}

void TAggregatedTemporaryChessboardRegister::AddDoubtful(uint32_t heur, uint32_t heurParams) {
  TExclusiveSpinLockGuard lock(&m_Lock);
  ++m_DoubtfulUseCounts[HeuristicsKey(heur, heurParams)];
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveDoubtful(uint32_t heur, uint32_t heurParams) {
  LogRegisterInfo("RemoveDoubtful start.", static_cast<int>(heur), static_cast<int>(heurParams));
  TExclusiveSpinLockGuard lock(&m_Lock);
  const uint64_t key = HeuristicsKey(heur, heurParams);
  int32_t& uses = m_DoubtfulUseCounts[key];
  uint32_t result = 0;
  if (uses != 0) {
    --uses;
  } else if (TSubregister* sub = FindSubregister(key)) {
    result = sub->GetElementsCount();
    uint32_t current = m_nDoubtfulElements.load();
    while (!m_nDoubtfulElements.compare_exchange_weak(current, current >= result ? current - result : 0)) {
    }
    sub->Reset(true, nullptr, false, NoReleaseLimit);
  }
  LogRegisterInfo("RemoveDoubtful complete.", static_cast<int>(heur), static_cast<int>(heurParams));
  return result;
}

uint32_t TAggregatedTemporaryChessboardRegister::RemoveUnusedDoubtful() {
  TExclusiveSpinLockGuard lock(&m_Lock);
  std::vector<uint64_t> unused;
  for (const auto& [key, uses] : m_DoubtfulUseCounts)
    if (uses == 0) unused.push_back(key);
  uint32_t removed = 0;
  for (uint64_t key : unused)
    removed = AddSaturating(removed, RemoveDoubtful(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)));
  return removed;
}
