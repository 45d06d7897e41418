// The process-wide allocator of entry-vector buffers of the temporary registers:
// blocks of whole 1088-byte units (16 entries of 68 bytes).
#pragma once
#include <cstddef>

class TEntryStorageAllocator {
 public:
  // A block of size bytes, or null when the allocator cannot serve it.
  void* Allocate(size_t size);
  // Takes back a block; false (and the block given back to the C allocator)
  // when it was not one of the allocator's own.
  bool Free(void* block, size_t size);
};

extern TEntryStorageAllocator RegisterChunkAllocator;
