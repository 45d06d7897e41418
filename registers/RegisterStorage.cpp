#include "registers/RegisterStorage.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "registers/EntryStorageAllocator.h"

uint32_t PositionHashKey(const uint8_t* board) {
  uint32_t key = 0;
  for (uint32_t s = 0; s < 64; ++s) key += static_cast<uint32_t>(board[s]) * (s + 1) * (s + 1);
  return key;
}

// ---- Allocation --------------------------------------------------------------------
namespace {

uint8_t g_nMallocSpin = 0;
std::atomic<int> g_nAllocationFailureCountdown{0};
std::atomic<int> g_nAllocationFailuresLeft{0};

void MaybeFailAllocation() {
  if (g_nAllocationFailuresLeft.load(std::memory_order_relaxed) <= 0) return;
  if (g_nAllocationFailureCountdown.fetch_sub(1) > 0) return;
  if (g_nAllocationFailuresLeft.fetch_sub(1) > 0) throw std::bad_alloc();
}

bool IsChunkSize(size_t bytes) {
  if (bytes == 0 || bytes % EntryBufferUnitBytes != 0) return false;
  return std::has_single_bit(bytes / EntryBufferUnitBytes);
}

}  // namespace

void SetRegisterAllocationFailureForTesting(int countdown, int failures) {
  g_nAllocationFailuresLeft.store(0);
  g_nAllocationFailureCountdown.store(countdown);
  g_nAllocationFailuresLeft.store(failures);
}

void* AllocateEntryBuffer(size_t n) {
  if (n > UINT64_MAX / sizeof(TRegisterEntry)) throw std::length_error("CRegisterEntryVector capacity too large");
  MaybeFailAllocation();
  const size_t bytes = n * sizeof(TRegisterEntry);
  if (IsChunkSize(bytes))
    if (void* p = RegisterChunkAllocator.Allocate(bytes)) return p;
  void* p;
  {
    TSpinFlagGuard guard(&g_nMallocSpin);
    p = std::malloc(bytes);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

void ReleaseEntryBuffer(void* buffer, size_t n) {
  if (!buffer) return;
  const size_t bytes = n * sizeof(TRegisterEntry);
  if (IsChunkSize(bytes)) {
    RegisterChunkAllocator.Free(buffer, bytes);
    return;
  }
  TSpinFlagGuard guard(&g_nMallocSpin);
  std::free(buffer);
}

// ---- Vectors -------------------------------------------------------------------------
size_t CRegisterEntryVector::LowerBound(const uint8_t* board) const {
  size_t lo = 0, hi = m_Entries.size();
  const TRegisterEntry* data = m_Entries.data();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (CompareRegisterBoards(data[mid].m_aBoard, board) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

TRegisterEntry* CRegisterEntryVector::Find(const uint8_t* board) {
  const size_t i = LowerBound(board);
  if (i < m_Entries.size() && SameRegisterBoard(m_Entries[i].m_aBoard, board)) return &m_Entries[i];
  return nullptr;
}

void CRegisterEntryVector::GrowForOneMore() {
  if (m_Entries.size() < m_Entries.capacity()) return;
  Reserve(std::max(2 * m_Entries.capacity(), m_Entries.size() + 1));
}

TRegisterEntry* CRegisterEntryVector::FindOrInsert(const uint8_t* board, bool* inserted) {
  size_t i = LowerBound(board);
  if (i < m_Entries.size() && SameRegisterBoard(m_Entries[i].m_aBoard, board)) {
    *inserted = false;
    return &m_Entries[i];
  }
  GrowForOneMore();
  TRegisterEntry entry;
  std::memcpy(entry.m_aBoard, board, 64);
  entry.nMovesMate = entry.nMovesNoMate = 0;
  m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(i), entry);
  *inserted = true;
  return &m_Entries[i];
}

std::pair<size_t, bool> CRegisterEntryVector::InsertSorted(const TRegisterEntry& entry) {
  const size_t i = LowerBound(entry.m_aBoard);
  if (i < m_Entries.size() && SameRegisterBoard(m_Entries[i].m_aBoard, entry.m_aBoard)) return {i, false};
  GrowForOneMore();
  m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(i), entry);
  return {i, true};
}

void CRegisterEntryVector::Reserve(size_t n) {
  if (n < m_Entries.size()) n = m_Entries.size();
  if (n == m_Entries.capacity()) return;
  Storage fresh;
  fresh.reserve(n);
  fresh.insert(fresh.end(), m_Entries.begin(), m_Entries.end());
  m_Entries.swap(fresh);
}

void CRegisterEntryVector::ReleaseBuffer() {
  Storage empty;
  m_Entries.swap(empty);
}

// ---- Pools -------------------------------------------------------------------------
namespace {

// Never destroyed: registers that live until exit may still return objects.
struct TObjectPool {
  uint8_t m_nSpin = 0;
  std::vector<void*> m_vecObjects;
};
TObjectPool& BlockPool() {
  static TObjectPool* pool = new TObjectPool;
  return *pool;
}
TObjectPool& VectorPool() {
  static TObjectPool* pool = new TObjectPool;
  return *pool;
}

void* PopFromPool(TObjectPool& pool) {
  TSpinFlagGuard guard(&pool.m_nSpin);
  if (pool.m_vecObjects.empty()) return nullptr;
  void* object = pool.m_vecObjects.back();
  pool.m_vecObjects.pop_back();
  return object;
}

// False when the pool is full or cannot grow.
bool PushToPool(TObjectPool& pool, void* object) {
  TSpinFlagGuard guard(&pool.m_nSpin);
  if (pool.m_vecObjects.size() >= RegisterPoolLimit) return false;
  try {
    pool.m_vecObjects.push_back(object);
  } catch (...) {
    return false;
  }
  return true;
}

uint64_t PoolSize(TObjectPool& pool) {
  TSpinFlagGuard guard(&pool.m_nSpin);
  return pool.m_vecObjects.size();
}

}  // namespace

TRegisterEntryBlock* TakeBlockFromPool() {
  MaybeFailAllocation();
  auto* block = static_cast<TRegisterEntryBlock*>(PopFromPool(BlockPool()));
  if (!block) return new TRegisterEntryBlock{};
  block->m_nCount = 0;
  for (TRegisterEntry& e : block->m_aEntries) e.nMovesMate = e.nMovesNoMate = 0;
  return block;
}

void ReturnBlockToPool(TRegisterEntryBlock* block) {
  block->m_nCount = 0;
  if (!PushToPool(BlockPool(), block)) delete block;
}

CRegisterEntryVector* TakeVectorFromPool() {
  MaybeFailAllocation();
  auto* vector = static_cast<CRegisterEntryVector*>(PopFromPool(VectorPool()));
  return vector ? vector : new CRegisterEntryVector;
}

void ReturnVectorToPool(CRegisterEntryVector* vector) {
  vector->SetCountZero();
  if (!PushToPool(VectorPool(), vector)) DeleteEntryVector(vector);
}

void DeleteEntryVector(CRegisterEntryVector* vector) { delete vector; }

uint64_t RegisterPoolStartupRoom(bool onlyInstance, uint64_t physicalBytes) {
  return onlyInstance && physicalBytes >= 16106127360ull ? 4194304 : 524288;
}

void ReserveRegisterPools(uint64_t room) {
  room = std::min(room, RegisterPoolLimit);
  for (TObjectPool* pool : {&BlockPool(), &VectorPool()}) {
    TSpinFlagGuard guard(&pool->m_nSpin);
    try {
      pool->m_vecObjects.reserve(room);
    } catch (...) {
    }
  }
}

bool FillRegisterBlockPool(uint64_t target, const uint8_t* closing) {
  while (RegisterBlockPoolSize() < target) {
    if (closing && std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(closing)).load(std::memory_order_relaxed))
      return true;
    auto* block = new (std::nothrow) TRegisterEntryBlock{};
    if (!block) return false;
    if (!PushToPool(BlockPool(), block)) {
      delete block;
      return true;
    }
  }
  return true;
}

bool FillRegisterVectorPool(uint64_t target, const uint8_t* closing) {
  while (RegisterVectorPoolSize() < target) {
    if (closing && std::atomic_ref<uint8_t>(*const_cast<uint8_t*>(closing)).load(std::memory_order_relaxed))
      return true;
    auto* vector = new (std::nothrow) CRegisterEntryVector;
    if (!vector) return false;
    try {
      vector->Reserve(16);
    } catch (...) {
      delete vector;
      return false;
    }
    if (!PushToPool(VectorPool(), vector)) {
      delete vector;
      return true;
    }
  }
  return true;
}

uint64_t RegisterBlockPoolSize() { return PoolSize(BlockPool()); }
uint64_t RegisterVectorPoolSize() { return PoolSize(VectorPool()); }

// ---- Release threshold -------------------------------------------------------------
uint64_t ComputeBufferReleaseThreshold(const TCapacityHistogram& histogram) {
  if (histogram.m_nVectors <= 1024 || histogram.m_mapVectorsByCapacity.empty()) return NoReleaseLimit;
  const double target = static_cast<double>(histogram.m_nTotalCapacity) / 100.0 * 10.0;
  uint64_t sum = 0;
  for (auto it = histogram.m_mapVectorsByCapacity.rbegin(); it != histogram.m_mapVectorsByCapacity.rend(); ++it) {
    sum += it->first * it->second;
    if (static_cast<double>(sum) >= target) return it->first;
  }
  return histogram.m_mapVectorsByCapacity.begin()->first;
}

// ---- The table -------------------------------------------------------------------------
uint64_t BucketStorageBytes(const TBucketWord& w) {
  const void* storage = BucketStorage(w);
  if (!storage) return 0;
  if (!BucketHoldsVector(w)) return sizeof(TRegisterEntryBlock);
  return sizeof(CRegisterEntryVector) +
         static_cast<const CRegisterEntryVector*>(storage)->Capacity() * sizeof(TRegisterEntry);
}

// Adds the change of one bucket's storage to its table's totals at the end of a scope.
class TBucketBytesTracker {
 public:
  TBucketBytesTracker(TRegisterCombinedMap* table, const TBucketWord& w)
      : m_pTable(table), m_pWord(&w), m_nBefore(BucketStorageBytes(w)) {}
  ~TBucketBytesTracker() {
    const uint64_t after = BucketStorageBytes(*m_pWord);
    if (after != m_nBefore) m_pTable->AddStorageBytes(static_cast<int64_t>(after) - static_cast<int64_t>(m_nBefore));
  }
  TBucketBytesTracker(const TBucketBytesTracker&) = delete;
  TBucketBytesTracker& operator=(const TBucketBytesTracker&) = delete;

 private:
  TRegisterCombinedMap* m_pTable;
  const TBucketWord* m_pWord;
  uint64_t m_nBefore;
};

void TRegisterCombinedMap::AddStorageBytes(int64_t delta) {
  m_nStorageBytes.fetch_add(static_cast<uint64_t>(delta), std::memory_order_relaxed);
  if (m_pTotalBytes) m_pTotalBytes->fetch_add(static_cast<uint64_t>(delta), std::memory_order_relaxed);
}

void TRegisterCombinedMap::AddArrayBytes(int64_t delta) {
  if (m_pTotalBytes) m_pTotalBytes->fetch_add(static_cast<uint64_t>(delta), std::memory_order_relaxed);
}

uint64_t TRegisterCombinedMap::MemoryUsage() const {
  const uint64_t array = m_pBuckets ? uint64_t{m_nBucketCount} * sizeof(TBucketWord) : 0;
  return array + m_nStorageBytes.load(std::memory_order_relaxed);
}

TRegisterEntry* TRegisterCombinedMap::FindInBucket(const TBucketWord& w, const uint8_t* board) {
  void* storage = BucketStorage(w);
  if (!storage) return nullptr;
  if (BucketHoldsVector(w)) return static_cast<CRegisterEntryVector*>(storage)->Find(board);
  auto* block = static_cast<TRegisterEntryBlock*>(storage);
  for (uint64_t i = 0; i < block->m_nCount; ++i)
    if (SameRegisterBoard(block->m_aEntries[i].m_aBoard, board)) return &block->m_aEntries[i];
  return nullptr;
}

void TRegisterCombinedMap::PromoteBlockToVector(TBucketWord& w) {
  auto* block = static_cast<TRegisterEntryBlock*>(BucketStorage(w));
  for (int attempt = 0;; ++attempt) {
    CRegisterEntryVector* vector = TakeVectorFromPool();
    try {
      if (vector->Capacity() < 16) vector->Reserve(16);
      for (uint64_t i = 0; i < block->m_nCount; ++i) vector->InsertSorted(block->m_aEntries[i]);
    } catch (const std::bad_alloc&) {
      DeleteEntryVector(vector);
      if (attempt > 0) throw;
      continue;
    }
    SetBucketStorage(w, vector, true);
    ReturnBlockToPool(block);
    return;
  }
}

TRegisterEntry* TRegisterCombinedMap::FindOrAddInBucket(TBucketWord& w, const uint8_t* board, bool* added) {
  TBucketBytesTracker tracker(this, w);
  void* storage = BucketStorage(w);
  if (!storage) {
    TRegisterEntryBlock* block = TakeBlockFromPool();
    TRegisterEntry& e = block->m_aEntries[0];
    std::memcpy(e.m_aBoard, board, 64);
    e.nMovesMate = e.nMovesNoMate = 0;
    block->m_nCount = 1;
    SetBucketStorage(w, block, false);
    *added = true;
    return &e;
  }
  if (!BucketHoldsVector(w)) {
    auto* block = static_cast<TRegisterEntryBlock*>(storage);
    for (uint64_t i = 0; i < block->m_nCount; ++i)
      if (SameRegisterBoard(block->m_aEntries[i].m_aBoard, board)) {
        *added = false;
        return &block->m_aEntries[i];
      }
    if (block->m_nCount < 8) {
      TRegisterEntry& e = block->m_aEntries[block->m_nCount++];
      std::memcpy(e.m_aBoard, board, 64);
      e.nMovesMate = e.nMovesNoMate = 0;
      *added = true;
      return &e;
    }
    PromoteBlockToVector(w);
    storage = BucketStorage(w);
  }
  return static_cast<CRegisterEntryVector*>(storage)->FindOrInsert(board, added);
}

bool TRegisterCombinedMap::BucketInsert(TBucketWord& w, const TRegisterEntry& entry) {
  bool added = false;
  TRegisterEntry* e = FindOrAddInBucket(w, entry.m_aBoard, &added);
  SetCountWord(*e, GetCountWord(entry));
  return added;
}

uint8_t TRegisterCombinedMap::ReleaseBucket(TBucketWord& w, uint64_t releaseLimit) {
  TBucketBytesTracker tracker(this, w);
  if (void* storage = BucketStorage(w)) {
    if (BucketHoldsVector(w)) {
      auto* vector = static_cast<CRegisterEntryVector*>(storage);
      vector->SetCountZero();
      if (vector->Capacity() != 0 && vector->Capacity() >= releaseLimit) vector->ReleaseBuffer();
      ReturnVectorToPool(vector);
    } else {
      ReturnBlockToPool(static_cast<TRegisterEntryBlock*>(storage));
    }
  }
  SetBucketStorage(w, nullptr, false);
  return w.m_aBytes[BucketKindByte];
}

namespace {

uint64_t BucketEntryCount(const TBucketWord& w) {
  const void* storage = BucketStorage(w);
  if (!storage) return 0;
  if (BucketHoldsVector(w)) return static_cast<const CRegisterEntryVector*>(storage)->Count();
  return static_cast<const TRegisterEntryBlock*>(storage)->m_nCount;
}

uint64_t g_nRepaintIntervalMs = 600;
thread_local int t_nRepaintScopeDepth = 0;
thread_local bool t_bRepaintRequested = false;

// Keeps the window informed during a long clear: at most every 1024 buckets and
// 600 ms the counters are brought up to date and a repaint is asked for.
class TClearPump {
 public:
  TClearPump(bool pumping, std::atomic<uint32_t>* a, std::atomic<uint32_t>* b)
      : m_bPumping(pumping), m_pA(a), m_pB(b), m_tLast(platform::TickCountMs()) {}
  void AfterBucket(uint32_t index, uint64_t entries) {
    m_nSum += entries;
    if (!m_bPumping || (index & 1023) != 1023) return;
    const uint64_t now = platform::TickCountMs();
    if (now - m_tLast < g_nRepaintIntervalMs) return;
    const uint32_t sum = static_cast<uint32_t>(std::min<uint64_t>(m_nSum, UINT32_MAX));
    for (std::atomic<uint32_t>* counter : {m_pA, m_pB})
      if (counter) counter->fetch_sub(sum);
    if (m_pA || m_pB) m_nSum = 0;
    RequestRegisterRepaint();
    m_tLast = now;
  }

 private:
  bool m_bPumping;
  std::atomic<uint32_t>* m_pA;
  std::atomic<uint32_t>* m_pB;
  uint64_t m_tLast;
  uint64_t m_nSum = 0;
};

}  // namespace

TRegisterRepaintScope::TRegisterRepaintScope() { ++t_nRepaintScopeDepth; }

TRegisterRepaintScope::~TRegisterRepaintScope() {
  if (--t_nRepaintScopeDepth == 0 && t_bRepaintRequested) {
    t_bRepaintRequested = false;
    platform::Ui().Invalidate();
  }
}

void RequestRegisterRepaint() {
  if (t_nRepaintScopeDepth > 0)
    t_bRepaintRequested = true;
  else
    platform::Ui().Invalidate();
}

void SetRegisterRepaintIntervalForTesting(uint64_t ms) { g_nRepaintIntervalMs = ms; }

TBucketWord* TRegisterCombinedMap::AllocateBucketArray(uint32_t count) {
  return static_cast<TBucketWord*>(std::calloc(count, sizeof(TBucketWord)));
}

void TRegisterCombinedMap::ReleaseAllBuckets(uint64_t releaseLimit, bool pumping) {
  TClearPump pump(pumping, nullptr, nullptr);
  for (uint32_t i = 0; i < m_nBucketCount; ++i) {
    ReleaseBucket(m_pBuckets[i], releaseLimit);
    pump.AfterBucket(i, 0);
  }
}

void TRegisterCombinedMap::Resize(uint32_t bucketCount, bool keep) {
  bucketCount = std::bit_ceil(std::max<uint32_t>(bucketCount, 1));
  if (!m_pBuckets || bucketCount != m_nBucketCount) {
    if (m_pBuckets && keep && Rehash(bucketCount)) return;
    if (m_pBuckets) Free();
    TBucketWord* array = AllocateBucketArray(bucketCount);
    if (!array) throw std::bad_alloc();
    m_pBuckets = array;
    m_nBucketCount = bucketCount;
    m_nRemovalCursor = 0;
    AddArrayBytes(int64_t{bucketCount} * static_cast<int64_t>(sizeof(TBucketWord)));
  } else if (!keep) {
    ReleaseAllBuckets(NoReleaseLimit, true);
  }
}

bool TRegisterCombinedMap::Rehash(uint32_t bucketCount) {
  TBucketWord* array = AllocateBucketArray(bucketCount);
  if (!array) return false;
  const int64_t newArrayBytes = int64_t{bucketCount} * static_cast<int64_t>(sizeof(TBucketWord));
  AddArrayBytes(newArrayBytes);
  for (uint32_t i = 0; i < m_nBucketCount; ++i) {
    TBucketWord& w = m_pBuckets[i];
    try {
      if (void* storage = BucketStorage(w)) {
        if (BucketHoldsVector(w)) {
          for (const TRegisterEntry& e : static_cast<CRegisterEntryVector*>(storage)->m_Entries)
            BucketInsert(array[PositionHashKey(e.m_aBoard) & (bucketCount - 1)], e);
        } else {
          auto* block = static_cast<TRegisterEntryBlock*>(storage);
          for (uint64_t k = 0; k < block->m_nCount; ++k) {
            const TRegisterEntry& e = block->m_aEntries[k];
            BucketInsert(array[PositionHashKey(e.m_aBoard) & (bucketCount - 1)], e);
          }
        }
      }
    } catch (const std::bad_alloc&) {
      RollbackRehash(array, bucketCount);
      std::free(array);
      AddArrayBytes(-newArrayBytes);
      return false;
    }
    ReleaseBucket(w, 64);
  }
  std::free(m_pBuckets);
  AddArrayBytes(-int64_t{m_nBucketCount} * static_cast<int64_t>(sizeof(TBucketWord)));
  m_pBuckets = array;
  m_nBucketCount = bucketCount;
  m_nRemovalCursor = 0;
  return true;
}

void TRegisterCombinedMap::RollbackRehash(TBucketWord* newArray, uint32_t newCount) {
  auto moveBack = [this](const TRegisterEntry& e) {
    for (;;) {
      try {
        BucketInsert(*BucketOf(PositionHashKey(e.m_aBoard)), e);
        return;
      } catch (const std::bad_alloc&) {
        platform::SleepMs(1);
      }
    }
  };
  for (uint32_t j = 0; j < newCount; ++j) {
    TBucketWord& w = newArray[j];
    if (void* storage = BucketStorage(w)) {
      if (BucketHoldsVector(w)) {
        for (const TRegisterEntry& e : static_cast<CRegisterEntryVector*>(storage)->m_Entries) moveBack(e);
      } else {
        auto* block = static_cast<TRegisterEntryBlock*>(storage);
        for (uint64_t k = 0; k < block->m_nCount; ++k) moveBack(block->m_aEntries[k]);
      }
    }
    ReleaseBucket(w, 64);
  }
}

void TRegisterCombinedMap::Clear(bool keepArray, std::atomic<uint32_t>* counterA, std::atomic<uint32_t>* counterB,
                                 bool noPumping, uint64_t releaseLimit) {
  if (!m_pBuckets) return;
  const uint64_t start = platform::TickCountMs();
  bool young = true;
  TClearPump pump(!noPumping, counterA, counterB);
  for (uint32_t i = 0; i < m_nBucketCount; ++i) {
    if ((i & 1023) == 0 && young) young = platform::TickCountMs() - start < 750;
    const uint64_t entries = BucketEntryCount(m_pBuckets[i]);
    ReleaseBucket(m_pBuckets[i], young ? releaseLimit : NoReleaseLimit);
    pump.AfterBucket(i, entries);
  }
  if (!keepArray) {
    std::free(m_pBuckets);
    AddArrayBytes(-int64_t{m_nBucketCount} * static_cast<int64_t>(sizeof(TBucketWord)));
    m_pBuckets = nullptr;
  }
}

void TRegisterCombinedMap::Free() {
  if (!m_pBuckets) return;
  ReleaseAllBuckets(NoReleaseLimit, true);
  std::free(m_pBuckets);
  AddArrayBytes(-int64_t{m_nBucketCount} * static_cast<int64_t>(sizeof(TBucketWord)));
  m_pBuckets = nullptr;
}

uint64_t TRegisterCombinedMap::CountEntries() const {
  if (!m_pBuckets) return 0;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < m_nBucketCount; ++i) sum += BucketEntryCount(m_pBuckets[i]);
  return sum;
}

void TRegisterCombinedMap::SwapContents(TRegisterCombinedMap& other) {
  const uint64_t mine = MemoryUsage(), theirs = other.MemoryUsage();
  std::swap(m_pBuckets, other.m_pBuckets);
  std::swap(m_nBucketCount, other.m_nBucketCount);
  std::swap(m_nRemovalCursor, other.m_nRemovalCursor);
  const uint64_t storage = m_nStorageBytes.exchange(other.m_nStorageBytes.load());
  other.m_nStorageBytes.store(storage);
  const int64_t change = static_cast<int64_t>(theirs) - static_cast<int64_t>(mine);
  if (m_pTotalBytes) m_pTotalBytes->fetch_add(static_cast<uint64_t>(change));
  if (other.m_pTotalBytes) other.m_pTotalBytes->fetch_add(static_cast<uint64_t>(-change));
}

uint32_t TRegisterCombinedMap::RemoveEntries(uint16_t mateBound, uint16_t noMateBound) {
  if (!m_pBuckets) return 0;
  std::atomic_ref<uint32_t> cursor(m_nRemovalCursor);
  const uint32_t start = cursor.load(std::memory_order_relaxed) & (m_nBucketCount - 1);
  uint64_t sum = 0;
  uint32_t i = start;
  do {
    sum += RemoveEntriesInBucket(mateBound, noMateBound, i);
    i = (i + 1) & (m_nBucketCount - 1);
    if (sum >= UINT32_MAX) {
      cursor.store(i, std::memory_order_relaxed);
      return UINT32_MAX;
    }
  } while (i != start);
  cursor.store(0, std::memory_order_relaxed);
  return static_cast<uint32_t>(sum);
}

namespace {

// Capacity of the compaction buffer for the entries that stay.
size_t CompactionCapacity(size_t remaining) {
  static const struct {
    size_t below, capacity;
  } classes[] = {{14, 16},     {31, 32},     {61, 64},       {121, 128},     {242, 256},
                 {501, 512},   {1001, 1024}, {2001, 2048},   {4001, 4096},   {8001, 8192},
                 {16001, 16384}, {32001, 32768}, {64001, 65536}};
  for (const auto& c : classes)
    if (remaining < c.below) return c.capacity;
  return remaining;
}

thread_local CRegisterEntryVector t_CompactionScratch;

}  // namespace

uint32_t TRegisterCombinedMap::RemoveEntriesInBucket(uint16_t mateBound, uint16_t noMateBound, uint32_t index) {
  TBucketWord& w = m_pBuckets[index];
  TRegisterBucketGuard guard(&w);
  TBucketBytesTracker tracker(this, w);
  void* storage = BucketStorage(w);
  if (!storage) return 0;
  auto matches = [mateBound, noMateBound](const TRegisterEntry& e) {
    return e.nMovesMate <= mateBound && e.nMovesNoMate <= noMateBound;
  };

  if (!BucketHoldsVector(w)) {
    auto* block = static_cast<TRegisterEntryBlock*>(storage);
    uint32_t removed = 0;
    for (uint64_t i = 0; i < block->m_nCount;) {
      if (!matches(block->m_aEntries[i])) {
        ++i;
        continue;
      }
      std::memmove(&block->m_aEntries[i], &block->m_aEntries[i + 1],
                   (block->m_nCount - i - 1) * sizeof(TRegisterEntry));
      --block->m_nCount;
      ++removed;
    }
    return removed;
  }

  auto* vector = static_cast<CRegisterEntryVector*>(storage);
  const size_t count = vector->Count();
  size_t removed = 0, first = count;
  for (size_t i = 0; i < count; ++i)
    if (matches(vector->Data()[i])) {
      if (removed++ == 0) first = i;
    }
  if (removed == 0) return 0;
  const size_t remaining = count - removed;

  if (remaining == 0) {
    vector->SetCountZero();
    if (vector->Capacity() >= 32) {
      vector->ReleaseBuffer();
      vector->Reserve(16);
    }
    return static_cast<uint32_t>(removed);
  }

  if (removed <= 2) {
    auto eraseAndMaybeShrink = [&](size_t at) {
      vector->EraseAt(at);
      const size_t n = vector->Count();
      const size_t capacity = vector->Capacity();
      if (std::has_single_bit(n) && n >= 16 && capacity > 16 && 2 * remaining + 4 < capacity && n < capacity)
        vector->Reserve(n);
    };
    eraseAndMaybeShrink(first);
    if (removed == 2) {
      for (size_t i = first; i < vector->Count(); ++i)
        if (matches(vector->Data()[i])) {
          eraseAndMaybeShrink(i);
          break;
        }
    }
    return static_cast<uint32_t>(removed);
  }

  CRegisterEntryVector& scratch = t_CompactionScratch;
  scratch.SetCountZero();
  bool released = false;
  if (scratch.Capacity() > 2 * remaining + 4 && scratch.Capacity() > 16) {
    scratch.ReleaseBuffer();
    released = true;
  }
  if (scratch.Capacity() < remaining || released)
    scratch.Reserve(std::min(CompactionCapacity(remaining), vector->Capacity()));
  for (size_t i = 0; i < count; ++i)
    if (!matches(vector->Data()[i])) scratch.InsertSorted(vector->Data()[i]);
  vector->SwapBuffers(scratch);
  return static_cast<uint32_t>(removed);
}

void TRegisterCombinedMap::CollectStatistics(TRegisterStatistics& statistics, bool subregister) {
  if (!m_pBuckets) return;
  std::map<uint16_t, uint64_t>& first = subregister ? statistics.m_mapNotDoubtful : statistics.m_mapMate;
  std::map<uint16_t, uint64_t>& second = subregister ? statistics.m_mapDoubtful : statistics.m_mapNoMate;
  for (uint32_t i = 0; i < m_nBucketCount; ++i) {
    TBucketWord& w = m_pBuckets[i];
    TRegisterBucketGuard guard(&w);
    void* storage = BucketStorage(w);
    if (!storage) continue;
    const TRegisterEntry* entries;
    size_t count;
    if (BucketHoldsVector(w)) {
      auto* vector = static_cast<CRegisterEntryVector*>(storage);
      statistics.m_nCapacity += vector->Capacity();
      entries = vector->Data();
      count = vector->Count();
    } else {
      auto* block = static_cast<TRegisterEntryBlock*>(storage);
      statistics.m_nCapacity += 8;
      entries = block->m_aEntries;
      count = block->m_nCount;
    }
    for (size_t k = 0; k < count; ++k) {
      if (entries[k].nMovesMate) ++first[entries[k].nMovesMate];
      if (entries[k].nMovesNoMate) ++second[entries[k].nMovesNoMate];
    }
  }
}

void TRegisterCombinedMap::CollectVectorCapacities(TCapacityHistogram& histogram) {
  if (!m_pBuckets) return;
  for (uint32_t i = 0; i < m_nBucketCount; ++i) {
    TBucketWord& w = m_pBuckets[i];
    TRegisterBucketGuard guard(&w);
    if (!BucketStorage(w) || !BucketHoldsVector(w)) continue;
    const uint64_t capacity = static_cast<CRegisterEntryVector*>(BucketStorage(w))->Capacity();
    histogram.m_nTotalCapacity += capacity;
    ++histogram.m_nVectors;
    ++histogram.m_mapVectorsByCapacity[capacity];
  }
}
