// Turning a filled position into the root of a task.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Sets both ply counters to plies (odd: White to move), validates the position (clearing the
// position flags with resetFlags), refuses a position whose side not to move stands in check,
// and, when the position has a problem, resets the problem's search counters and fills its
// start material from countFrom (the board itself when null). Throws ChessException.
void SetUpStartPosition(TChessboard* board, uint16_t plies, bool resetFlags, const TChessboard* countFrom = nullptr);
