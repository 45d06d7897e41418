// The process-wide allocator of entry-vector buffers of the temporary registers:
// blocks of whole 1088-byte units (16 entries of 68 bytes), 1 to 128 units, served out of
// chunks of 128 units that are kept for reuse while the program runs.
#pragma once
#include <cstddef>
#include <cstdint>

class TEntryStorageAllocator {
 public:
  static constexpr size_t UnitBytes = 1088;
  static constexpr int ChunkUnits = 128;

  struct TStatistics {
    uint64_t m_nChunks;      // chunks in use by the allocator
    uint64_t m_nSpareChunks;
    uint64_t m_nUnits;       // units in all chunks
    uint64_t m_nFreeUnits;
  };

  constexpr TEntryStorageAllocator() = default;
  ~TEntryStorageAllocator();
  TEntryStorageAllocator(const TEntryStorageAllocator&) = delete;
  TEntryStorageAllocator& operator=(const TEntryStorageAllocator&) = delete;

  // A block of size bytes, or null when the allocator does not serve that size (not a
  // multiple of UnitBytes, or above ChunkUnits units) or memory ran out.
  void* Allocate(size_t size);
  // Takes back a block; false (and the block given back to the C allocator)
  // when it was not one of the allocator's own.
  bool Free(void* block, size_t size);
  TStatistics GetStatistics();

 private:
  struct TState;
  TState* State();
  TState* m_pState = nullptr;  // made on first use; the process-wide one is never freed
};

extern TEntryStorageAllocator RegisterChunkAllocator;
