#include "registers/EntryStorageAllocator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace {

struct TChunk {
  uint8_t m_aUnits[TEntryStorageAllocator::UnitsPerChunk * TEntryStorageAllocator::UnitBytes];
  uint64_t m_aOccupancy[2];  // bit i of word w: unit 64 w + i in use
  uint8_t m_nFree;
  int16_t m_nClass;          // -1: in no class
};

constexpr int ClassCount = 128;

// The lowest start of a run of n clear bits (n <= 64) in a word, or -1.
int RunInWord(uint64_t word, unsigned n) {
  uint64_t starts = ~word;
  for (unsigned i = 1; i < n && starts; ++i) starts &= ~word >> i;
  if (n > 1) starts &= n == 64 ? 1 : (uint64_t{1} << (65 - n)) - 1;  // the run must fit in the word
  return starts ? std::countr_zero(starts) : -1;
}

bool IsUnitFree(const TChunk& c, unsigned unit) { return !((c.m_aOccupancy[unit / 64] >> (unit % 64)) & 1); }

unsigned LongestFreeRun(const TChunk& c) {
  unsigned best = 0, run = 0;
  for (unsigned u = 0; u < TEntryStorageAllocator::UnitsPerChunk; ++u) {
    run = IsUnitFree(c, u) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

unsigned FreeRunContaining(const TChunk& c, unsigned unit) {
  unsigned first = unit, last = unit;
  while (first > 0 && IsUnitFree(c, first - 1)) --first;
  while (last + 1 < TEntryStorageAllocator::UnitsPerChunk && IsUnitFree(c, last + 1)) ++last;
  return last - first + 1;
}

void MarkUnits(TChunk& c, unsigned first, unsigned n, bool used) {
  for (unsigned u = first; u < first + n; ++u) {
    const uint64_t bit = uint64_t{1} << (u % 64);
    if (used)
      c.m_aOccupancy[u / 64] |= bit;
    else
      c.m_aOccupancy[u / 64] &= ~bit;
  }
}

// The first unit of a free run of n units, or -1.
int FindRun(const TChunk& c, unsigned n) {
  if (n <= 64) {
    for (int w = 0; w < 2; ++w) {
      const int at = RunInWord(c.m_aOccupancy[w], n);
      if (at >= 0) return 64 * w + at;
    }
  }
  const unsigned top = static_cast<unsigned>(std::countl_zero(c.m_aOccupancy[0]));
  const unsigned bottom = static_cast<unsigned>(std::countr_zero(c.m_aOccupancy[1]));
  return top + bottom >= n ? static_cast<int>(64 - top) : -1;
}

class TSpin {
 public:
  void Lock() {
    while (m_Flag.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void Unlock() { m_Flag.clear(std::memory_order_release); }

 private:
  std::atomic_flag m_Flag = ATOMIC_FLAG_INIT;
};

class TSpinGuard {
 public:
  explicit TSpinGuard(TSpin& spin) : m_Spin(spin) { m_Spin.Lock(); }
  ~TSpinGuard() { m_Spin.Unlock(); }

 private:
  TSpin& m_Spin;
};

}  // namespace

struct TEntryStorageAllocator::TState {
  TSpin m_Lock;
  std::map<uintptr_t, TChunk*> m_Chunks;  // by address
  std::vector<std::set<TChunk*>> m_Classes = std::vector<std::set<TChunk*>>(ClassCount);
  uint64_t m_nFreeUnits = 0;

  void SetClass(TChunk* c, int cls) {
    if (c->m_nClass >= 0) m_Classes[c->m_nClass].erase(c);
    c->m_nClass = static_cast<int16_t>(cls);
    if (cls >= 0) m_Classes[cls].insert(c);
  }

  void* TryServe(unsigned n) {
    if (m_nFreeUnits < n) return nullptr;
    for (int cls = static_cast<int>(n) - 1; cls < ClassCount; ++cls) {
      for (auto it = m_Classes[cls].begin(); it != m_Classes[cls].end();) {
        TChunk* c = *it++;
        if (c->m_nFree < n) continue;
        const int first = FindRun(*c, n);
        if (first >= 0) {
          MarkUnits(*c, static_cast<unsigned>(first), n, true);
          c->m_nFree = static_cast<uint8_t>(c->m_nFree - n);
          m_nFreeUnits -= n;
          SetClass(c, c->m_nFree ? c->m_nFree - 1 : -1);
          return c->m_aUnits + static_cast<size_t>(first) * UnitBytes;
        }
        // Fragmented: the chunk goes down to the class of its longest run.
        const int run = static_cast<int>(LongestFreeRun(*c));
        SetClass(c, std::max(0, std::min(run - 1, cls - 1)));
      }
    }
    return nullptr;
  }

  TChunk* ChunkOf(const void* block) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(block);
    auto it = m_Chunks.upper_bound(a);
    if (it == m_Chunks.begin()) return nullptr;
    --it;
    return a < it->first + sizeof(TChunk::m_aUnits) ? it->second : nullptr;
  }
};

TEntryStorageAllocator RegisterChunkAllocator;

TEntryStorageAllocator::TEntryStorageAllocator() : m_pState(new TState) {}

// The process-wide allocator keeps its chunks to the end: registers destroyed later at
// exit still give their blocks back to it.
TEntryStorageAllocator::~TEntryStorageAllocator() {
  if (this == &RegisterChunkAllocator) return;
  for (auto& [address, chunk] : m_pState->m_Chunks) std::free(chunk);
  delete m_pState;
}

void* TEntryStorageAllocator::Allocate(size_t size) {
  if (size == 0 || size % UnitBytes != 0 || size / UnitBytes > UnitsPerChunk) return nullptr;
  const unsigned n = static_cast<unsigned>(size / UnitBytes);
  TState& s = *m_pState;
  try {
    for (;;) {
      {
        TSpinGuard guard(s.m_Lock);
        if (void* p = s.TryServe(n)) return p;
      }
      // A new chunk, made outside the lock.
      auto* chunk = static_cast<TChunk*>(std::calloc(1, sizeof(TChunk)));
      if (!chunk) return nullptr;
      chunk->m_nFree = UnitsPerChunk;
      chunk->m_nClass = -1;
      TSpinGuard guard(s.m_Lock);
      s.m_Chunks.emplace(reinterpret_cast<uintptr_t>(chunk->m_aUnits), chunk);
      s.SetClass(chunk, ClassCount - 1);
      s.m_nFreeUnits += UnitsPerChunk;
      if (void* p = s.TryServe(n)) return p;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;  // the caller takes the block from the C allocator
  }
}

bool TEntryStorageAllocator::Free(void* block, size_t size) {
  if (!block) return false;
  TState& s = *m_pState;
  {
    TSpinGuard guard(s.m_Lock);
    if (TChunk* c = s.ChunkOf(block)) {
      const unsigned first =
          static_cast<unsigned>((static_cast<uint8_t*>(block) - c->m_aUnits) / static_cast<ptrdiff_t>(UnitBytes));
      const unsigned n = static_cast<unsigned>(size / UnitBytes);
      const unsigned oldFree = c->m_nFree;
      MarkUnits(*c, first, n, false);
      c->m_nFree = static_cast<uint8_t>(oldFree + n);
      s.m_nFreeUnits += n;
      if (c->m_nClass == static_cast<int>(oldFree) - 1 || c->m_nFree == UnitsPerChunk) {
        s.SetClass(c, c->m_nFree - 1);
      } else {
        const int cls = static_cast<int>(FreeRunContaining(*c, first)) - 1;
        if (cls > c->m_nClass) s.SetClass(c, cls);
      }
      return true;
    }
  }
  std::free(block);
  return false;
}

TEntryStorageAllocator::TStatistics TEntryStorageAllocator::GetStatistics() {
  TSpinGuard guard(m_pState->m_Lock);
  TStatistics out;
  out.m_nChunks = m_pState->m_Chunks.size();
  out.m_nUnits = out.m_nChunks * UnitsPerChunk;
  out.m_nFreeUnits = m_pState->m_nFreeUnits;
  return out;
}
