// Register key of a position with a pawn on its promotion rank.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The key of the position type whose promotion pawn (a white pawn on rank 8 or a
// black pawn on rank 1) has the letter X or x. Rewrites the position's piece
// counters from the board, the promotion pawn left out. Throws ChessException.
uint64_t PromotionPositionTypeCode(TChessboard* position);
