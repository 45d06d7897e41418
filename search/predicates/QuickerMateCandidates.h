// Candidate lists of the quicker-mate search: the legal queen promotions.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// The legal queen promotions of every white pawn on the seventh rank (a7 to h7), each pawn's
// push first, then its captures to the left and to the right; returns the count.
uint8_t ListLegalWhiteQueenPromotions(TChessboard* position, TMove* out);
// The legal queen promotions of the pawn on square (0 to 3 moves written); returns the count.
uint8_t AddLegalQueenPromotionsOfPawn(TChessboard* position, TMove* out, uint8_t square);
