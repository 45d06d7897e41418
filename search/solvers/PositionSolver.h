// The position solver: a verdict on each black reply before it is searched.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The verdict on a white-to-move position reached by a black reply: 0 search the reply, 1 or
// 2 the reply refutes, -1 doubtful, -2 decided.
int8_t SolvePositionDispatcher(TChessboard* position, void* unused);
