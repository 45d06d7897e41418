// The pattern of the single-queen-mate heuristic: White mates with its one queen while every
// black figure is blocked. TryEnableSingleQueenMate, FillSingleQueenMateSquares and
// FindSingleQueenMateTargets are declared with the search's position tests and probes.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// More than 7 plies, at least two black figures, one white queen (or one pawn about to
// promote, or a lone pawn) and, with the queen lifted, the black figures blocked (variant 0:
// now, variant 1: for good) and the other white men frozen below defended black pawns.
bool IsSingleQueenMatePattern(TChessboard* position, int variant);
// A square where the black king, walled in by its own men, can be mated by the queen alone:
// no black man but the king on it, at most two neighbours free of black men, and no white man
// but the queen bearing on the square or those neighbours.
bool IsSingleQueenTargetSquare(const TChessboard* position, int file, int rank);
// Order of candidate squares: a larger edge distance first, corners after every other square.
bool CompareSquaresCentreFirst(uint8_t a, uint8_t b);
