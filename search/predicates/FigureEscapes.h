// Escape squares of a black rook or queen among its neighbours.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The neighbours (rook: four orthogonal, queen: all eight) that hold no black man and onto
// which the figure could step without simply being lost, or from which it could go on. The
// figure is lifted for each cover test and put back; the record is unchanged on return.
uint8_t CountBlackRookEscapes(TChessboard* position, uint8_t square);
uint8_t CountBlackQueenEscapes(TChessboard* position, uint8_t square);
