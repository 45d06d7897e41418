// The process-wide allocator of entry-vector buffers of the temporary registers:
// blocks of 1 to 128 whole 1088-byte units (16 entries of 68 bytes) out of chunks
// of 128 units, each with two occupancy words. Chunks are sorted into classes by
// the longest free run they are believed to hold, so that a request skips chunks
// that cannot serve it; fully free chunks are kept for reuse.
#pragma once
#include <cstddef>
#include <cstdint>

class TEntryStorageAllocator {
 public:
  static constexpr size_t UnitBytes = 1088;
  static constexpr size_t UnitsPerChunk = 128;

  struct TStatistics {
    uint64_t m_nChunks = 0;       // chunks in the map
    uint64_t m_nSpareChunks = 0;  // chunks waiting to be given back
    uint64_t m_nUnits = 0;        // chunks x 128
    uint64_t m_nFreeUnits = 0;
  };

  TEntryStorageAllocator();
  ~TEntryStorageAllocator();
  TEntryStorageAllocator(const TEntryStorageAllocator&) = delete;
  TEntryStorageAllocator& operator=(const TEntryStorageAllocator&) = delete;

  // A block of size bytes, or null when the allocator cannot serve it (a size that
  // is not 1 to 128 whole units, or no memory for a new chunk).
  void* Allocate(size_t size);
  // Takes back a block; false (and the block given back to the C allocator)
  // when it was not one of the allocator's own.
  bool Free(void* block, size_t size);
  TStatistics GetStatistics();

 private:
  struct TState;
  TState* m_pState;
};

extern TEntryStorageAllocator RegisterChunkAllocator;
