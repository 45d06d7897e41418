// The register pools filled in the background at the program's start-up.
#pragma once
#include <cstdint>

// Pool fillers of the program's start-up: detached threads that wait for the start marker
// and then fill the register's bucket-node and entry-vector pools to half their start-up room.
// Only the program's start-up calls them, once; the room follows RegisterPoolStartupRoom.
constexpr uint64_t PoolFillerStartMarker = 0xfedcba9876543210ULL;
void SetPoolFillerStartMarker(uint64_t marker);
void StartBucketNodePoolFiller(uint64_t startupRoom);
void StartEntryVectorPoolFiller(uint64_t startupRoom);
