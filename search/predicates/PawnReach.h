// Whether a black pawn can come down to a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black pawn on pawnSquare reaches or attacks the goal (file, rank) by pushes (a black pawn
// in the way counts as moving on) and captures of white men.
bool CanBlackPawnReachSquare(const TChessboard* position, int file, int rank, uint8_t pawnSquare);
