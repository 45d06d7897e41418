// White promotes a pawn from the seventh rank and keeps the new queen.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white pawn on square (seventh rank) promotes, straight or by a capture, so that Black
// cannot take the new queen back (or only once where a second white pawn retakes). With White
// in check only the capture of a checker on the eighth rank counts. Position left unchanged.
bool CanWhitePawnPromoteKeepingQueen(TChessboard* position, uint8_t square);
// The first white pawn of the seventh rank, in square order, that passes the test above.
bool HasWhitePawnSafePromotion(TChessboard* position);
