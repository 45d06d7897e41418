// The first safe check of one piece: a legal checking move after which the opponent cannot take
// the moved piece.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The piece on the square gives check to the other colour's king. Returns the first qualifying
// move (direct checks, then checks uncovered by the piece moving off a line of its own slider);
// a1-a1 with no promotion when there is none or the square holds no piece.
TMove FindSafeCheckByPiece(TChessboard* position, uint8_t square);
