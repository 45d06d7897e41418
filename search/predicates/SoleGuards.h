// Who guards a square: safe black guarding moves, and whether a unit is the only guard of a
// square. The position is unchanged after each test.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black moves that bring a unit to bear on (file, rank), or move the figure standing there away,
// after which White cannot simply take the moved unit (by a figure, or by its king on an
// unguarded square). Frozen figures give none. Fills list (room for every black move) in board
// order and returns the count.
uint8_t ListSafeBlackGuardingMoves(TChessboard* position, int file, int rank, TMove* list);
// Whether there is such a move.
bool CanBlackGuardSquareSafely(TChessboard* position, int file, int rank);
// The unit on figureSquare can take on target (not pin-bound; a king only on an unguarded
// square) and no other unpinned unit of its colour besides the king attacks target.
bool IsSoleGuardOfSquare(TChessboard* position, uint8_t target, uint8_t figureSquare);
