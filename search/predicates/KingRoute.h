// The white king's march towards the black king and White's quiet unmasking moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The first step of a white king route to the black king over squares that Black cannot
// reach by any move; 255 when there is none.
uint8_t WhiteKingSafeRouteFirstStep(TChessboard* position);
// The same, also using squares that a black move could attack when a white pawn on the 7th
// rank still promotes after every such move; the strict answer is taken first.
uint8_t WhiteKingRouteFirstStep(TChessboard* position);
// White has a quiet move that takes a piece off a line between a white line piece and the
// black king's surroundings, or a king step that does so.
bool HasWhiteUnmaskingMove(TChessboard* position);
