#include "registers/EntryStorageAllocator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "registers/RegisterStorage.h"

TEntryStorageAllocator RegisterChunkAllocator;

namespace {

constexpr int Units = TEntryStorageAllocator::ChunkUnits;
constexpr size_t ChunkBytes = TEntryStorageAllocator::UnitBytes * Units;

struct TChunk {
  uint8_t* m_pUnits;
  uint64_t m_aWords[2] = {0, 0};  // bit set: unit in use
  int m_nFree = Units;
  int m_nClass = Units - 1;  // -1: in no class
};

class TSpinLock {
 public:
  void lock() {
    for (int i = 0; m_bFlag.exchange(true, std::memory_order_acquire); ++i)
      if (i > 64) platform::YieldThread();
  }
  void unlock() { m_bFlag.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> m_bFlag{false};
};

uint64_t LowMask(int n) { return n >= 64 ? ~0ULL : ((1ULL << n) - 1); }

// Longest run of clear bits in a word.
int LongestClearRun(uint64_t word) {
  int best = 0, run = 0;
  for (int i = 0; i < 64; ++i) {
    if (word & (1ULL << i)) {
      run = 0;
    } else if (++run > best) {
      best = run;
    }
  }
  return best;
}

int LongestFreeRun(const TChunk& c) {
  const int across = std::countl_zero(c.m_aWords[0]) + std::countr_zero(c.m_aWords[1]);
  return std::max({LongestClearRun(c.m_aWords[0]), LongestClearRun(c.m_aWords[1]), across});
}

// First unit of a free run of n units, or -1.
int FindRun(const TChunk& c, int n) {
  if (n <= 64) {
    const uint64_t mask = LowMask(n);
    for (int w = 0; w < 2; ++w)
      for (int start = 0; start + n <= 64; ++start)
        if ((c.m_aWords[w] & (mask << start)) == 0) return 64 * w + start;
  }
  const int top = std::countl_zero(c.m_aWords[0]);
  const int bottom = std::countr_zero(c.m_aWords[1]);
  if (top + bottom >= n && top > 0) return 64 - top;
  return -1;
}

void SetUnits(TChunk& c, int first, int n, bool used) {
  for (int u = first; u < first + n; ++u) {
    const uint64_t bit = 1ULL << (u & 63);
    if (used)
      c.m_aWords[u >> 6] |= bit;
    else
      c.m_aWords[u >> 6] &= ~bit;
  }
}

bool UnitsAllUsed(const TChunk& c, int first, int n) {
  for (int u = first; u < first + n; ++u)
    if (!(c.m_aWords[u >> 6] & (1ULL << (u & 63)))) return false;
  return true;
}

// Length of the free run that holds unit u.
int RunAround(const TChunk& c, int u) {
  auto used = [&c](int i) { return (c.m_aWords[i >> 6] >> (i & 63)) & 1; };
  int lo = u, hi = u;
  while (lo > 0 && !used(lo - 1)) --lo;
  while (hi < Units - 1 && !used(hi + 1)) ++hi;
  return hi - lo + 1;
}

}  // namespace

struct TEntryStorageAllocator::TState {
  TSpinLock m_Lock;
  std::mutex m_SystemLock;  // new chunks are obtained from the system under this lock only
  std::map<uintptr_t, TChunk*> m_Chunks;  // by start address
  std::set<TChunk*> m_aClasses[Units];
  uint64_t m_nFreeTotal = 0;

  ~TState() {
    for (auto& [address, chunk] : m_Chunks) {
      std::free(chunk->m_pUnits);
      delete chunk;
    }
  }

  void MoveToClass(TChunk* c, int cls) {
    if (c->m_nClass >= 0) m_aClasses[c->m_nClass].erase(c);
    c->m_nClass = cls;
    if (cls >= 0) m_aClasses[cls].insert(c);
  }

  TChunk* ChunkOf(uintptr_t address) {
    auto it = m_Chunks.upper_bound(address);
    if (it == m_Chunks.begin()) return nullptr;
    --it;
    return address < it->first + ChunkBytes ? it->second : nullptr;
  }

  void* TryAllocate(int n) {
    if (m_nFreeTotal < static_cast<uint64_t>(n)) return nullptr;
    for (int cls = n - 1; cls < Units; ++cls) {
      const std::vector<TChunk*> candidates(m_aClasses[cls].begin(), m_aClasses[cls].end());
      for (TChunk* c : candidates) {
        if (c->m_nFree < n) continue;
        const int first = FindRun(*c, n);
        if (first >= 0) {
          SetUnits(*c, first, n, true);
          c->m_nFree -= n;
          m_nFreeTotal -= n;
          MoveToClass(c, c->m_nFree - 1);
          return c->m_pUnits + first * UnitBytes;
        }
        // The free units are fragmented: the chunk's class goes down.
        const int run = LongestFreeRun(*c);
        MoveToClass(c, run - 1 < c->m_nClass ? run - 1 : c->m_nClass - 1);
      }
    }
    return nullptr;
  }
};

TEntryStorageAllocator::~TEntryStorageAllocator() {
  // The process-wide allocator outlives every register: its chunks stay until the process ends.
  if (this != &RegisterChunkAllocator) delete m_pState;
}

TEntryStorageAllocator::TState* TEntryStorageAllocator::State() {
  std::atomic_ref<TState*> state(m_pState);
  TState* current = state.load(std::memory_order_acquire);
  if (current) return current;
  TState* made = new TState;
  if (state.compare_exchange_strong(current, made, std::memory_order_acq_rel)) return made;
  delete made;
  return current;
}

void* TEntryStorageAllocator::Allocate(size_t size) {
  if (size == 0 || size % UnitBytes != 0 || size / UnitBytes > static_cast<size_t>(Units)) return nullptr;
  const int n = static_cast<int>(size / UnitBytes);
  try {
    TState* s = State();
    for (;;) {
      {
        std::lock_guard lock(s->m_Lock);
        if (void* block = s->TryAllocate(n)) return block;
      }
      TChunk* chunk = nullptr;
      {
        std::lock_guard system(s->m_SystemLock);
        void* units = std::calloc(1, ChunkBytes);
        if (!units) return nullptr;
        chunk = new (std::nothrow) TChunk{static_cast<uint8_t*>(units)};
        if (!chunk) {
          std::free(units);
          return nullptr;
        }
      }
      std::lock_guard lock(s->m_Lock);
      s->m_Chunks.emplace(reinterpret_cast<uintptr_t>(chunk->m_pUnits), chunk);
      chunk->m_nClass = -1;
      s->MoveToClass(chunk, Units - 1);
      s->m_nFreeTotal += Units;
      if (void* block = s->TryAllocate(n)) return block;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool TEntryStorageAllocator::Free(void* block, size_t size) {
  if (!block) return false;
  TState* s = State();
  {
    std::lock_guard lock(s->m_Lock);
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if (TChunk* c = s->ChunkOf(address)) {
      const uintptr_t offset = address - reinterpret_cast<uintptr_t>(c->m_pUnits);
      const int first = static_cast<int>(offset / UnitBytes);
      const int n = static_cast<int>(size / UnitBytes);
      // A block the allocator did not hand out in this form is left alone.
      if (offset % UnitBytes || size % UnitBytes || n < 1 || first + n > Units || !UnitsAllUsed(*c, first, n))
        return true;
      const int oldFree = c->m_nFree;
      SetUnits(*c, first, n, false);
      c->m_nFree += n;
      s->m_nFreeTotal += n;
      if (c->m_nClass == oldFree - 1) {
        s->MoveToClass(c, c->m_nFree - 1);
      } else {
        const int cls = RunAround(*c, first) - 1;
        if (cls > c->m_nClass || c->m_nClass < 0) s->MoveToClass(c, cls);
      }
      return true;
    }
  }
  std::free(block);
  return false;
}

TEntryStorageAllocator::TStatistics TEntryStorageAllocator::GetStatistics() {
  TState* s = State();
  std::lock_guard lock(s->m_Lock);
  return TStatistics{s->m_Chunks.size(), 0, s->m_Chunks.size() * static_cast<uint64_t>(Units), s->m_nFreeTotal};
}
