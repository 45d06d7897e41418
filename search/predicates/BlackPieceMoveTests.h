// Tests on one black piece: whether a bishop (or a queen along its diagonals) can move at all,
// and the safe black moves that bring a guard to a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black piece on (file, rank) has a one-square diagonal step onto a square without a black
// man that the pin-freedom rule allows (any diagonal move implies such a step).
bool CanBlackBishopMove(const TChessboard* position, int file, int rank);
// The moves of black men (not on exclude or on the target, not frozen by a pin) that do not
// guard (file, rank) yet and do after the move, where no unpinned white figure takes the moved
// man and the white king cannot take it on an unguarded square; written to out (room for 248),
// in board order; the count.
uint8_t ListSafeBlackMovesGuardingSquare(TChessboard* position, int file, int rank, TMove* out, uint8_t exclude);
