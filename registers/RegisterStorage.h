// Storage of the temporary registers: the hash table of analysed positions, its
// buckets (a block of 8 entries, then a sorted overflow vector) and the
// process-wide pools that keep blocks and vectors ready for reuse.
#pragma once
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include <boost/container/flat_map.hpp>
#include <boost/container/vector.hpp>

#include "board/Chessboard.h"
#include "platform/SpinLock.h"

class TTmpRegSink;

static_assert(std::endian::native == std::endian::little, "the board order reads little-endian words");

// ---- Entries ---------------------------------------------------------------------
// One analysed position: the 64 squares and two counts of plies (0 = none).
struct TRegisterEntry {
  PieceCode m_aBoard[64];
  uint16_t nMovesMate;
  uint16_t nMovesNoMate;
};
static_assert(sizeof(TRegisterEntry) == 68 && std::is_trivially_copyable_v<TRegisterEntry>);

// The two counts as one word: nMovesMate low, nMovesNoMate high.
inline uint32_t GetCountWord(const TRegisterEntry& e) {
  return static_cast<uint32_t>(e.nMovesMate) | (static_cast<uint32_t>(e.nMovesNoMate) << 16);
}
inline void SetCountWord(TRegisterEntry& e, uint32_t word) {
  e.nMovesMate = static_cast<uint16_t>(word);
  e.nMovesNoMate = static_cast<uint16_t>(word >> 16);
}
inline uint32_t MakeCountWord(uint16_t mate, uint16_t noMate) {
  return static_cast<uint32_t>(mate) | (static_cast<uint32_t>(noMate) << 16);
}

// Order of boards in a vector: eight unsigned 64-bit little-endian words,
// compared word by word (not byte by byte).
inline int CompareRegisterBoards(const uint8_t* a, const uint8_t* b) {
  for (int i = 0; i < 64; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
inline bool SameRegisterBoard(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 64) == 0; }

// Sum over the squares of board[s] * (s + 1)^2.
uint32_t PositionHashKey(const uint8_t* board);

// ---- Entry buffers ---------------------------------------------------------------
constexpr size_t EntryBufferUnitBytes = 1088;  // 16 entries

// A buffer for n entries: from the chunk allocator when its size is 1088 * 2^k
// bytes and the allocator serves it, else from malloc. Throws std::bad_alloc, or
// std::length_error for a size beyond 64 bits.
void* AllocateEntryBuffer(size_t n);
void ReleaseEntryBuffer(void* buffer, size_t n);

template <class T>
struct TEntryBufferAllocator {
  using value_type = T;
  TEntryBufferAllocator() noexcept = default;
  template <class U>
  TEntryBufferAllocator(const TEntryBufferAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateEntryBuffer(n * sizeof(T) / sizeof(TRegisterEntry))); }
  void deallocate(T* p, size_t n) noexcept { ReleaseEntryBuffer(p, n * sizeof(T) / sizeof(TRegisterEntry)); }
  template <class U>
  bool operator==(const TEntryBufferAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const TEntryBufferAllocator<U>&) const noexcept { return false; }
};

// ---- Overflow vector -------------------------------------------------------------
// Entries sorted by board. Capacities are 16 * 2^k where the growth and shrink
// rules decide them.
class CRegisterEntryVector {
 public:
  using Storage = boost::container::vector<TRegisterEntry, TEntryBufferAllocator<TRegisterEntry>>;

  size_t Count() const { return m_Entries.size(); }
  size_t Capacity() const { return m_Entries.capacity(); }
  TRegisterEntry* Data() { return m_Entries.data(); }
  const TRegisterEntry* Data() const { return m_Entries.data(); }

  // First position whose board is not below board.
  size_t LowerBound(const uint8_t* board) const;
  TRegisterEntry* Find(const uint8_t* board);
  // The entry of board; an absent board is inserted at its place with zero counts.
  TRegisterEntry* FindOrInsert(const uint8_t* board, bool* inserted);
  // Inserts a copy of entry unless its board is present: (position, inserted).
  std::pair<size_t, bool> InsertSorted(const TRegisterEntry& entry);
  // Moves the entries into a new buffer of exactly n entries (n >= count).
  void Reserve(size_t n);
  void EraseAt(size_t index) { m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(index)); }
  void SetCountZero() { m_Entries.clear(); }
  // Frees the buffer: no entries, capacity 0.
  void ReleaseBuffer();
  // Exchanges entries and buffers.
  void SwapBuffers(CRegisterEntryVector& other) { m_Entries.swap(other.m_Entries); }

  Storage m_Entries;

 private:
  void GrowForOneMore();
};

// ---- Blocks and bucket words -------------------------------------------------------
struct TRegisterEntryBlock {
  TRegisterEntry m_aEntries[8];
  uint64_t m_nCount;
};
static_assert(sizeof(TRegisterEntryBlock) == 552);

// One bucket: bytes 0-5 the address of its storage (0 = empty), byte 6 its spin
// byte, bit 0 of byte 7 the kind (0 block, 1 vector). The holder of the spin byte
// changes the other bytes one by one, so that the spin byte is never written by
// anyone but the threads that take and release it.
struct alignas(8) TBucketWord {
  uint8_t m_aBytes[8];
};
static_assert(sizeof(TBucketWord) == 8);
constexpr int BucketSpinByte = 6;
constexpr int BucketKindByte = 7;

inline void* BucketStorage(const TBucketWord& w) {
  uint64_t address = 0;
  std::memcpy(&address, w.m_aBytes, 6);
  if (address & (uint64_t{1} << 47)) address |= 0xFFFF000000000000ull;  // canonical form
  return reinterpret_cast<void*>(address);
}
inline bool BucketHoldsVector(const TBucketWord& w) { return (w.m_aBytes[BucketKindByte] & 1) != 0; }
inline void SetBucketStorage(TBucketWord& w, const void* storage, bool vector) {
  const uint64_t address = reinterpret_cast<uint64_t>(storage);
  std::memcpy(w.m_aBytes, &address, 6);
  w.m_aBytes[BucketKindByte] = static_cast<uint8_t>((w.m_aBytes[BucketKindByte] & ~1u) | (vector ? 1u : 0u));
}
// Makes a word empty with its spin byte released (array set-up only).
inline void InitBucketWord(TBucketWord& w) { std::memset(w.m_aBytes, 0, 8); }

// The bucket spin byte: a tight loop of atomic exchanges.
inline void LockRegisterBucket(TBucketWord* w) {
  while (TryLockSpinFlag(&w->m_aBytes[BucketSpinByte])) {
  }
}
inline void UnlockRegisterBucket(TBucketWord* w) { UnlockSpinFlag(&w->m_aBytes[BucketSpinByte]); }

// Holds the spin byte of one bucket for a scope.
class TRegisterBucketGuard {
 public:
  explicit TRegisterBucketGuard(TBucketWord* w) : m_pWord(w) { LockRegisterBucket(w); }
  ~TRegisterBucketGuard() { Release(); }
  void Release() {
    if (m_pWord) {
      UnlockRegisterBucket(m_pWord);
      m_pWord = nullptr;
    }
  }
  TRegisterBucketGuard(const TRegisterBucketGuard&) = delete;
  TRegisterBucketGuard& operator=(const TRegisterBucketGuard&) = delete;

 private:
  TBucketWord* m_pWord;
};

// ---- Pools -----------------------------------------------------------------------
constexpr uint64_t RegisterPoolLimit = 4194304;

// Blocks come with count 0 and zeroed counts; throw std::bad_alloc.
TRegisterEntryBlock* TakeBlockFromPool();
void ReturnBlockToPool(TRegisterEntryBlock* block);
// A vector object with count 0 (it may keep a buffer); throws std::bad_alloc.
CRegisterEntryVector* TakeVectorFromPool();
// Keeps the vector's buffer; the count becomes 0.
void ReturnVectorToPool(CRegisterEntryVector* vector);
void DeleteEntryVector(CRegisterEntryVector* vector);

// Room of each pool at start-up: 4,194,304 objects for the only running instance
// on a machine with at least 15 GiB, else 524,288.
uint64_t RegisterPoolStartupRoom(bool onlyInstance, uint64_t physicalBytes);
void ReserveRegisterPools(uint64_t room);
// Adds new objects (empty blocks; vectors holding a buffer for 16 entries) until
// the pool holds target objects or *closing becomes non-zero. False when an
// allocation failed.
bool FillRegisterBlockPool(uint64_t target, const uint8_t* closing);
bool FillRegisterVectorPool(uint64_t target, const uint8_t* closing);
uint64_t RegisterBlockPoolSize();
uint64_t RegisterVectorPoolSize();

// For tests: after `countdown` further allocations of register storage, the next
// `failures` ones throw std::bad_alloc (0 failures switches this off).
void SetRegisterAllocationFailureForTesting(int countdown, int failures = 1);

// ---- Statistics ----------------------------------------------------------------------
struct TRegisterStatistics {
  uint64_t m_nMaxElements = 0;
  uint64_t m_nElements = 0;
  uint64_t m_nCapacity = 0;
  uint32_t m_nBucketCount = 0;
  std::map<uint16_t, uint64_t> m_mapMate;
  std::map<uint16_t, uint64_t> m_mapNoMate;
  std::map<uint16_t, uint64_t> m_mapDoubtful;
  std::map<uint16_t, uint64_t> m_mapNotDoubtful;
};

// Capacities of the vectors of some tables.
struct TCapacityHistogram {
  uint64_t m_nTotalCapacity = 0;
  uint64_t m_nVectors = 0;
  boost::container::flat_map<uint64_t, uint64_t> m_mapVectorsByCapacity;
};

constexpr uint64_t NoReleaseLimit = UINT64_MAX;
// The smallest capacity from which the largest vectors hold 10 % of the total
// capacity; no limit with 1024 vectors or fewer.
uint64_t ComputeBufferReleaseThreshold(const TCapacityHistogram& histogram);

// ---- The table -------------------------------------------------------------------------
class TRegisterCombinedMap {
 public:
  TRegisterCombinedMap() = default;
  ~TRegisterCombinedMap() { Free(); }
  TRegisterCombinedMap(const TRegisterCombinedMap&) = delete;
  TRegisterCombinedMap& operator=(const TRegisterCombinedMap&) = delete;

  TBucketWord* BucketOf(uint32_t key) const { return m_pBuckets + (key & (m_nBucketCount - 1)); }
  bool HasArray() const { return m_pBuckets != nullptr; }
  // Bytes of the bucket array and of every block, vector object and buffer in it.
  uint64_t MemoryUsage() const;

  // Bucket operations: the caller holds the bucket's spin byte.
  static TRegisterEntry* FindInBucket(const TBucketWord& w, const uint8_t* board);
  // The entry of board; an absent board is added with zero counts (*added set).
  TRegisterEntry* FindOrAddInBucket(TBucketWord& w, const uint8_t* board, bool* added);
  // Find-or-insert that stores the entry's whole count word; true when added.
  bool BucketInsert(TBucketWord& w, const TRegisterEntry& entry);
  // Empties a bucket; vector buffers of at least releaseLimit entries are freed.
  // Returns the new byte 7 of the word.
  uint8_t ReleaseBucket(TBucketWord& w, uint64_t releaseLimit);

  // Whole-table operations: the caller keeps other threads out.
  void Resize(uint32_t bucketCount, bool keep);
  bool Rehash(uint32_t bucketCount);
  void RollbackRehash(TBucketWord* newArray, uint32_t newCount);
  void Clear(bool keepArray, std::atomic<uint32_t>* counterA, std::atomic<uint32_t>* counterB, bool noPumping,
             uint64_t releaseLimit);
  void Free();
  uint64_t CountEntries() const;
  // Exchanges array, count, cursor and the storage total.
  void SwapContents(TRegisterCombinedMap& other);

  // Shared-lock operations: lock bucket by bucket.
  uint32_t RemoveEntries(uint16_t mateBound, uint16_t noMateBound);
  uint32_t RemoveEntriesInBucket(uint16_t mateBound, uint16_t noMateBound, uint32_t index);
  void CollectStatistics(TRegisterStatistics& statistics, bool subregister);
  void CollectVectorCapacities(TCapacityHistogram& histogram);
  // Writes the records of the group of n plies (bucket order; one bucket's spin byte
  // held at a time): entries with (N = n, or M = n and N <= n) and M <= n. False when
  // the written total (bytes of the whole file or image) reached the limit or the sink
  // is full; a record is never put past the sink's capacity.
  bool SaveExact(TTmpRegSink& sink, uint64_t limit, uint64_t* written, uint16_t n);

  TBucketWord* m_pBuckets = nullptr;
  uint32_t m_nBucketCount = 0;
  uint32_t m_nRemovalCursor = 0;
  // Bytes of the blocks, vector objects and buffers that the buckets hold.
  std::atomic<uint64_t> m_nStorageBytes{0};
  // When set, changes of this table's memory are added here too.
  std::atomic<uint64_t>* m_pTotalBytes = nullptr;

 private:
  friend class TBucketBytesTracker;
  void AddStorageBytes(int64_t delta);
  void AddArrayBytes(int64_t delta);
  void PromoteBlockToVector(TBucketWord& w);
  void ReleaseAllBuckets(uint64_t releaseLimit, bool pumping);
  static TBucketWord* AllocateBucketArray(uint32_t count);
};

// ---- Repaints during long clears ------------------------------------------------------
// A clear that runs long asks for the window to be repainted. The request waits while the
// clearing thread holds a register lock: the UI hook is called when the outermost scope
// ends, after the locks taken inside it are released (construct the scope before the lock
// guards). Outside every scope the hook is called at once.
class TRegisterRepaintScope {
 public:
  TRegisterRepaintScope();
  ~TRegisterRepaintScope();
  TRegisterRepaintScope(const TRegisterRepaintScope&) = delete;
  TRegisterRepaintScope& operator=(const TRegisterRepaintScope&) = delete;
};
void RequestRegisterRepaint();
// Milliseconds between two repaint requests of one clear (600); for tests.
void SetRegisterRepaintIntervalForTesting(uint64_t ms);

// Bytes held by one bucket's storage.
uint64_t BucketStorageBytes(const TBucketWord& w);
