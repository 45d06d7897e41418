// Out-of-line tests of the king-march planner.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: is the white unit on square superfluous for a mate in two (one with a single
// ply left)? 255 when Black is in check or the unit screens a white line piece from the black
// king; 0 when it shields the white king from a black line piece, when Black is to move, or
// when the square holds no white man other than the king; otherwise whether White mates with
// the unit lifted and the heuristics words cleared. The position is unchanged.
uint8_t IsMateWithoutUnit(TChessboard* position, uint8_t square);
