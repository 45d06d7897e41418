// Mobility counts of White's figures, counterplay after the white king's moves, and a black
// figure's further free king steps.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White figures (king and pawns included) with a legal move; with Black to move after a black
// pass. A figure that gives the check Black passed in counts at once; a pawn blocked by a black
// pawn that a listed unblock guard touches, and a figure whose single move takes an immobile,
// defended unblock guard, do not count.
uint8_t CountMobileWhiteMen(TChessboard* position);
// Every legal move of the white king leaves Black a check or a safe move (White to move, or
// Black to move out of check after a black pass); false when White stands out of check and
// Black has neither.
bool DoWhiteKingMovesLeaveBlackCounterplay(TChessboard* position);
// The black figure on (file, rank), able to step to (file2, rank2), has another free king step
// from its square or a free step onward from that square.
bool HasFurtherFreeBlackStep(const TChessboard* position, int file, int rank, int file2, int rank2);
