// Entry of a first-move worker into the forced-mate search.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// The root-worker entry node of the problem's FindForcedMate stage for the first move
// recorded in the work area, in the member of the work area's verification mode (1, 0 or
// 255); non-zero when it proves mate.
uint8_t SelectRootWorkerEntryDispatcher(TChessboard* position);
// The root-worker entry dispatcher member for VerifyHeuristics verify (1, 0 or 255).
uint8_t RootWorkerEntryDispatcher(TChessboard* position, uint8_t verify);
