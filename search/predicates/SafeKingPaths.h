// Walks of the white king over squares Black does not attack, without detours that an earlier
// square of the walk could cut short: depth first, nearest squares first, with two memo tables
// of the caller (64 bytes each; 255 unknown).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// path[0 .. depth-1] holds the walk so far (path[0] the start, `current` its last square); on
// success the walk continues to a square next to target and ends with target. attacked: 0 / 1
// per square (the caller may preset 1 to forbid a square); reaches: 1 a walk from the square
// got through, 0 a dead end. False also when a stop is pending for the worker.
bool FindSafeKingPath(TChessboard* position, int depth, uint8_t* path, uint8_t current, uint8_t target,
                      uint8_t* attacked, uint8_t* reaches);
// The same, also ending at once (without the target) on a square known to get through.
bool FindSafeKingPathQuick(TChessboard* position, int depth, uint8_t* path, uint8_t current, uint8_t target,
                           uint8_t* attacked, uint8_t* reaches);
