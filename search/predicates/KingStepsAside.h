// The white king steps off a square or out of its neighbourhood, on the position itself (the
// caller works on a copy), preferring a step after which Black has neither a check nor a safe
// move.
#pragma once

#include "board/Chessboard.h"

// The king ends more than one step from (file, rank): true at once when it stands so already;
// else a step onto an empty square more than one step from it that Black does not attack (the
// first that leaves Black no check or safe move, else the first found); false when none, the
// position then unchanged.
bool StepWhiteKingAwayFromSquare(TChessboard* position, int file, int rank);
// The same with the king off the square itself (it may stay next to it).
bool StepWhiteKingOffSquare(TChessboard* position, int file, int rank);
