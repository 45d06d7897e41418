// Temporary bodies of services whose own implementation is still to come.
#include <cstdlib>

#include "search/EntryStorageAllocator.h"

TEntryStorageAllocator RegisterChunkAllocator;

// Serves nothing: every buffer then comes from the C allocator.
void* TEntryStorageAllocator::Allocate(size_t) { return nullptr; }

bool TEntryStorageAllocator::Free(void* block, size_t) {
  std::free(block);
  return false;
}
