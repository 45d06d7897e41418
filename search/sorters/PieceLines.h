// Line ratings and distance maps of the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Rank and file of the white rook on (file, rank): bits 0-1 the line passes the sweep test
// (1 rank, 2 file), 2-3 a white rook or queen partner on it, 4-5 the partner is attacked by
// Black, 6-7 the partner stands near the black king.
uint8_t RateWhiteRookLines(TChessboard* position, int file, int rank);
// Bishop moves a black diagonal slider needs from the frontier squares (distance 0) to each
// square over squares White cannot simply take on; distances -1 where none. The frontier is
// consumed. Always 0.
uint8_t ComputeBlackBishopDistances(TChessboard* position, int8_t distances[64], TSquareList* frontier,
                                    uint8_t target);
