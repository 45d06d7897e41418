// Material and exchange measures of a black reply.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black's material exceeds four thirds of White's (queen 9, rook 5, bishop and knight 3, pawn 1;
// each counter's product taken in a byte, as the counters are bytes).
bool IsBlackMaterialAheadByThird(const TChessboard* position);
// White's single figure: its one queen; else its one rook; else its one bishop or knight; 255.
uint8_t GetSingleWhiteFigureSquare(const TChessboard* position);
// The unit the last move put on its square is lost in the exchange there (a capture that took at
// least as much, or for White more, is never lost).
bool IsLastMovedUnitLostInExchange(TChessboard* position);
// White bishops, rooks, queens and knights a knight jump from square (the black knight there);
// 0 when the knight is pinned against the black king.
uint8_t CountWhiteFiguresAttackedByBlackKnight(const TChessboard* position, uint8_t square);
// The most valuable white figure the black unit on square may take (pin-bound captures left
// out; the first of equal values); 255 none.
uint8_t FindMostValuableWhiteFigureTarget(TChessboard* position, uint8_t square);
