// Whether a black reply that moved an unblock guard is a genuine defence all the same.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// After the black reply (White to move), guard i of the work area's unblock-guard list: a guard
// taken off the board is replaced by a stronger guard; one that stepped at most one square
// aside quietly (or passed) counts only while White is in check and an equal guard takes
// over; one that went further counts when White cannot take it, else when an equal guard
// takes over. False without a work area.
bool IsUnblockGuardMoveDefensible(TChessboard* position, uint8_t guard);
// Another guard still on the board, worth more (Stronger) or at least as much (Equal) as guard
// i's figure, at most two king steps from guard i's square (current, or recorded), for which
// CanGuardTakeOver holds. False with fewer than two guards.
bool CanStrongerGuardTakeOver(TChessboard* position, uint8_t guard);
bool CanEqualGuardTakeOver(TChessboard* position, uint8_t guard);
// Guard j's figure can move towards the square the last move vacated or towards guard i's
// recorded square.
bool CanGuardTakeOver(TChessboard* position, uint8_t j, uint8_t i);
