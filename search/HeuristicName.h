// Names of the search heuristics: one SH_ name per bit of the Heur word.
#pragma once
#include <cstdint>

// The SH_ name of a single named bit; "..." for 0, a combination of bits or an unnamed bit.
const char* HeuristicName(uint32_t bit);
