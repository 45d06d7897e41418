// White moves after which a white man attacks a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White's legal moves (the evasions in check, else every man's moves from a1 to h8) after which
// the white king (next to the square) or an unpinned white piece attacks the square, in
// generation order; the count. The position is unchanged.
uint8_t ListWhiteMovesAttackingSquare(TChessboard* position, TMove* out, uint8_t square);
