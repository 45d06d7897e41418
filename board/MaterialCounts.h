// Material counts of a board used when a task is set up.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Counts the units of the board: non-pawn units of both sides (kings included), all pawns,
// white non-pawn units (white king included), white pawns.
void CountUnits(const TChessboard* board, uint8_t* figures, uint8_t* pawns, uint8_t* whiteFigures, uint8_t* whitePawns);
