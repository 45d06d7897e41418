// Short mate tests of the white-move sorter: mate within five plies with the temporary
// register, and whether every black move onto a square loses to a quick mate.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: White mates within at most five plies (three moves).
bool IsMateWithinFivePlies(TChessboard* position);
// Black to move: every black move onto square is answered by a mate within five plies (true
// also when Black has none).
bool DoBlackMovesOntoSquareAllowMate(TChessboard* position, uint8_t square);
