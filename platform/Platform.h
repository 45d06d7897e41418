// Small operating-system layer: time, threads, yields and sleeps.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds from a monotonic clock (the program's tick counter).
uint64_t TickCountMs();

// A non-zero id of the calling thread, stable for its lifetime.
uint32_t CurrentThreadId();

// Gives up the rest of the calling thread's time slice.
void YieldThread();

// Sleeps for the given milliseconds; 0 yields.
void SleepMs(unsigned ms);

// Size of physical memory in bytes.
uint64_t PhysicalMemoryBytes();

// Memory that can still be given to programs without swapping (MemAvailable of
// /proc/meminfo), in bytes; 0 when it cannot be read.
uint64_t AvailableMemoryBytes();

// Resident memory of this process in bytes; 0 when it cannot be read.
uint64_t ProcessResidentBytes();

// Logical processors available to the process.
unsigned LogicalProcessorCount();

// Physical processor cores (distinct core ids in the system's CPU topology); the logical
// count when the topology cannot be read or gives 0. Computed once.
unsigned PhysicalCoreCount();
// Makes PhysicalCoreCount answer count (tests of thread-count rules); 0 restores the machine's.
void OverridePhysicalCoreCount(unsigned count);

}  // namespace platform
