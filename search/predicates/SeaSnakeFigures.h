// The problem's sea-snake records as the search nodes read them.
#pragma once
#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Adds the current squares of the white figures the sea-snake analysis follows (tracked from
// the root, or from the second ply when the "only after" moves are set); captured ones are
// skipped. The set is not cleared.
void CollectSeaSnakeFigureSquares(const TChessboard* position, TSquareSet* squares);
