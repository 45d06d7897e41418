#include "registers/AggregatedRegister.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/Platform.h"
#include "registers/RegisterSettings.h"

uint32_t TemporaryRegisterBucketCount(uint16_t pliesAtRoot, uint32_t sizeMB, bool searchingProblems) {
  if (pliesAtRoot < 15 || searchingProblems) return 16384;
  if (pliesAtRoot < 23 || sizeMB <= 8192) return 524288;
  return 4194304;
}

TAggregatedTemporaryChessboardRegister::TAggregatedTemporaryChessboardRegister()
    : m_nLastCleanupTick(platform::TickCountMs() - 100) {
  m_pAggregate = this;
  m_Table.m_pTotalBytes = &m_nMemoryInUse;
}

TAggregatedTemporaryChessboardRegister::~TAggregatedTemporaryChessboardRegister() { Clear(0, true); }

void TAggregatedTemporaryChessboardRegister::ComputeMemoryLimits() {
  TChessboardRegister::ComputeMemoryLimits();
  TSharedSpinLockGuard lock(&m_Lock);
  for (auto& [key, sub] : m_Subregisters)
    if (sub) sub->ComputeMemoryLimits();
}

uint32_t TAggregatedTemporaryChessboardRegister::GetElementsCount() {
  const uint64_t sum = uint64_t{m_nDoubtfulElements.load(std::memory_order_relaxed)} +
                       m_nTableElements.load(std::memory_order_relaxed) + m_nElements.load(std::memory_order_relaxed);
  return static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

// Besides the entry limit, the bytes the tables really hold are compared with the
// memory limit: after trimming, half-empty vectors make an entry cost more than
// the entry limit assumes. A 1/64 margin leaves room for the growth of the
// inserts that pass this test at the same time.
bool TAggregatedTemporaryChessboardRegister::IsRegisterFull() {
  const uint32_t limit = MaxElements();
  if (limit == 0 || GetElementsCount() >= limit) return true;
  const uint64_t memoryLimit = MemoryLimit();
  return GetMemoryUsage() >= memoryLimit - memoryLimit / 64;
}

TAggregatedTemporaryChessboardRegister::TSubregister* TAggregatedTemporaryChessboardRegister::FindSubregister(
    uint64_t key) {
  const auto it = m_Subregisters.find(key);
  return it == m_Subregisters.end() ? nullptr : it->second;
}

// ---- Lookups -------------------------------------------------------------------------------
uint8_t TAggregatedTemporaryChessboardRegister::Find(uint16_t n, const uint8_t* board, uint32_t heur,
                                                      uint32_t heurParams) {
  TSharedSpinLockGuard lock(&m_Lock);
  const uint32_t key = PositionHashKey(board);
  const uint8_t r = ProbeMainTable(n, board, key);
  if (r != RegisterUndetermined) return r;
  TSubregister* sub = FindSubregister(HeuristicsKey(heur, heurParams));
  if (sub && sub->ProbeDoubtfulTable(n, board, key) == RegisterNoMate) return RegisterDoubtful;
  return RegisterUndetermined;
}

uint8_t TAggregatedTemporaryChessboardRegister::FindWithBounds(uint16_t n, uint16_t bound, const uint8_t* board,
                                                                uint32_t heur, uint32_t heurParams) {
  TSharedSpinLockGuard lock(&m_Lock);
  const uint32_t key = PositionHashKey(board);
  const uint8_t r = ProbeMainTable(n, bound, board, key);
  if (r != RegisterUndetermined) return r;
  TSubregister* sub = FindSubregister(HeuristicsKey(heur, heurParams));
  if (sub && sub->ProbeDoubtfulTable(n, board, key) == RegisterNoMate) return RegisterDoubtful;
  return RegisterUndetermined;
}

uint8_t TAggregatedTemporaryChessboardRegister::FindInSubregister(uint16_t a, uint16_t b, const uint8_t* board,
                                                                   uint32_t heur, uint32_t heurParams) {
  TSharedSpinLockGuard lock(&m_Lock);
  TSubregister* sub = FindSubregister(HeuristicsKey(heur, heurParams));
  if (!sub) return RegisterDoubtful;
  const uint8_t r = sub->ProbeSubregisterWithBounds(a, b, board, PositionHashKey(board));
  return r == RegisterUndetermined ? RegisterDoubtful : r;
}

int16_t TAggregatedTemporaryChessboardRegister::FindShortestMate(uint16_t n, const uint8_t* board, uint32_t heur,
                                                                  uint32_t heurParams) {
  const int16_t r = static_cast<int8_t>(Find(n, board, heur, heurParams));
  if (r <= 0 || n <= 1) return r;
  const int16_t d = FindShortestMate(static_cast<uint16_t>(n - 2), board, heur, heurParams);
  return d <= 0 ? static_cast<int16_t>(n) : d;
}

// ---- Doubtful inserts ------------------------------------------------------------------------
bool TAggregatedTemporaryChessboardRegister::Insert(uint16_t n, const TChessboard* position, uint32_t heur,
                                                    uint32_t heurParams) {
  return InsertIntoSubregister(n, position->m_aBoard, HeuristicsKey(heur, heurParams), true);
}

bool TAggregatedTemporaryChessboardRegister::InsertWithFlag(uint16_t n, const uint8_t* board, uint32_t heur,
                                                            uint32_t heurParams, bool doubtful) {
  return InsertIntoSubregister(n, board, HeuristicsKey(heur, heurParams), doubtful);
}

bool TAggregatedTemporaryChessboardRegister::CreateSubregister(uint64_t key) {
  TCriticalSectionGuard creation(&m_csSubregisters, true);
  {
    TSharedSpinLockGuard lock(&m_Lock);
    if (FindSubregister(key)) return true;
  }
  if (m_nBucketCount == 0) return false;  // the register has not been sized yet
  auto* sub = new (std::nothrow) TSubregister;
  if (!sub) return false;
  sub->m_pOwner = this;
  sub->m_Table.m_pTotalBytes = &m_nMemoryInUse;
  try {
    sub->m_Table.Resize(m_nBucketCount, false);
  } catch (const std::bad_alloc&) {
    delete sub;
    return false;
  }
  TExclusiveSpinLockGuard lock(&m_Lock);
  TSubregister*& slot = m_Subregisters[key];
  if (slot)
    delete sub;
  else
    slot = sub;
  return true;
}

// The sub-register is used under m_Lock held shared, so that no clear deletes it
// meanwhile; the clean-up runs only after every lock is released.
bool TAggregatedTemporaryChessboardRegister::InsertIntoSubregister(uint16_t n, const uint8_t* board, uint64_t key,
                                                                   bool doubtful) {
  if (!IsStorablePlies(n)) return false;
  if (doubtful && !StoresShortCounts() && n <= 3) return false;
  if (IsRegisterFull()) {
    if (MaxElements() == 0) return false;
    EmptySomeDataWhenRegisterFull(false);
    if (IsRegisterFull()) return false;
  }
  TStoreOutcome outcome = TStoreOutcome::Refused;
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      TSharedSpinLockGuard lock(&m_Lock);
      if (TSubregister* sub = FindSubregister(key)) {
        if (!sub->StoresShortCounts() && n <= 3) return false;
        outcome = sub->StoreEntry(board, n, !doubtful, false);
        break;
      }
    }
    if (!CreateSubregister(key)) {
      outcome = m_nBucketCount == 0 ? TStoreOutcome::Refused : TStoreOutcome::Failed;
      break;
    }
  }
  if (outcome == TStoreOutcome::Failed) {
    LogRegisterInfo("Exception caught in method TChessboardRegister::Insert", 0, 0);
    if (MaxElements() != 0) EmptySomeDataWhenRegisterFull(false);
  }
  return outcome == TStoreOutcome::Added;
}

// ---- Whole-register operations ----------------------------------------------------------------
void TAggregatedTemporaryChessboardRegister::ResizeBuckets(uint32_t bucketCount, bool keep) {
  m_nBucketCount = bucketCount;
  {
    TExclusiveSpinLockGuard tableLock(&m_TableLock);
    m_Table.Resize(bucketCount, keep);
  }
  for (auto& [key, sub] : m_Subregisters) {
    if (!sub) continue;
    TExclusiveSpinLockGuard tableLock(&sub->m_TableLock);
    sub->m_Table.Resize(bucketCount, keep);
  }
}

void TAggregatedTemporaryChessboardRegister::DeleteSubregisters(bool noPumping, uint64_t releaseLimit) {
  for (auto& [key, sub] : m_Subregisters) {
    if (!sub) continue;
    sub->Reset(false, &m_nDoubtfulElements, noPumping, releaseLimit);
    delete sub;
  }
  m_nDoubtfulElements.store(0);
  m_Subregisters.clear();
}

void TAggregatedTemporaryChessboardRegister::Clear(int mode, bool noPumping) {
  TRegisterRepaintScope repaint;  // the window is asked to repaint once the lock is released
  TExclusiveSpinLockGuard lock(&m_Lock);
  TCapacityHistogram histogram;
  if (mode >= 0) m_Table.CollectVectorCapacities(histogram);
  if (mode <= 0)
    for (auto& [key, sub] : m_Subregisters)
      if (sub) sub->m_Table.CollectVectorCapacities(histogram);
  const uint64_t releaseLimit = ComputeBufferReleaseThreshold(histogram);
  if (mode >= 0) ClearPumpingMessages(mode > 0, noPumping, releaseLimit);
  if (mode <= 0) DeleteSubregisters(noPumping, releaseLimit);
}

// After sub-registers changed hands: they report to their new owner, whose
// memory total is counted again.
void TAggregatedTemporaryChessboardRegister::AdoptSubregisters() {
  uint64_t total = m_Table.MemoryUsage();
  for (auto& [key, sub] : m_Subregisters) {
    if (!sub) continue;
    sub->m_pOwner = this;
    sub->m_Table.m_pTotalBytes = &m_nMemoryInUse;
    total += sub->m_Table.MemoryUsage();
  }
  m_nMemoryInUse.store(total);
}

void TAggregatedTemporaryChessboardRegister::Swap(TAggregatedTemporaryChessboardRegister& other) {
  SwapRegisterMembers(other);
  m_Table.SwapContents(other.m_Table);
  m_nTableElements.store(other.m_nTableElements.exchange(m_nTableElements.load()));
  std::swap(m_Subregisters, other.m_Subregisters);
  m_nDoubtfulElements.store(other.m_nDoubtfulElements.exchange(m_nDoubtfulElements.load()));
  std::swap(m_DoubtfulUseCounts, other.m_DoubtfulUseCounts);
  std::swap(m_nLastCleanupTick, other.m_nLastCleanupTick);
  std::swap(m_pProblem, other.m_pProblem);
  std::swap(m_nBucketCount, other.m_nBucketCount);
  AdoptSubregisters();
  other.AdoptSubregisters();
}

void TAggregatedTemporaryChessboardRegister::SwapContents(TAggregatedTemporaryChessboardRegister& other) {
  std::swap(m_DoubtfulUseCounts, other.m_DoubtfulUseCounts);
  std::swap(m_Subregisters, other.m_Subregisters);
  m_Table.SwapContents(other.m_Table);
  m_nDoubtfulElements.store(other.m_nDoubtfulElements.exchange(m_nDoubtfulElements.load()));
  m_nTableElements.store(other.m_nTableElements.exchange(m_nTableElements.load()));
  AdoptSubregisters();
  other.AdoptSubregisters();
}

TRegisterStatistics TAggregatedTemporaryChessboardRegister::GetStatistics() {
  TRegisterStatistics statistics;
  statistics.m_nMaxElements = MaxElements();
  statistics.m_nElements = GetElementsCount();
  statistics.m_nBucketCount = m_nBucketCount;
  {
    TSharedSpinLockGuard tableLock(&m_TableLock);
    m_Table.CollectStatistics(statistics, false);
  }
  TSharedSpinLockGuard lock(&m_Lock);
  for (auto& [key, sub] : m_Subregisters) {
    if (!sub) continue;
    TSharedSpinLockGuard tableLock(&sub->m_TableLock);
    sub->m_Table.CollectStatistics(statistics, true);
  }
  return statistics;
}
