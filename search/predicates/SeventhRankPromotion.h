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
// White already has a queen from a promotion in this line (a white queen on the board and the
// line's promotion flag set), or a pawn of the seventh rank promotes safely.
bool HasPromotedQueenOrSafePromotion(TChessboard* position);
// White has a queen and White's previous move (the parent's last move) promoted to one, or a
// pawn of the seventh rank promotes safely. Without a parent only the promotion test answers.
bool HasNewQueenOrSafePromotion(TChessboard* position);
