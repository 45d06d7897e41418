// How much material the side to move wins with its next move.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// 9 for a safe queen promotion or a queen taken, 5 a rook, 3 a bishop or knight, 1 a pawn (en
// passant included), 0 nothing; the side to move by the parity of the remaining plies.
uint8_t GetImmediateMaterialGain(TChessboard* position);
