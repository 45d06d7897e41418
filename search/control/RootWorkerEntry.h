// Entry of a first-move worker into the forced-mate search.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// The root-worker entry node of the problem's FindForcedMate stage for the first move
// recorded in the work area; non-zero when it proves mate.
uint8_t SelectRootWorkerEntryDispatcher(TChessboard* position);
