// Whether a black knight can catch a running white pawn (the pawn imagined on a file and rank).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A knight on square stops a pawn on (pawnFile, pawnRank) by the table rule.
bool DoesKnightSquareStopPawn(uint8_t square, int pawnFile, int pawnRank);
// The knight jumping on from square (never straight back to previous; NoSquare for none) reaches a
// stopping square in time, the pawn advancing one rank per jump. Jumps never go farther from the
// pawn and never onto a square White attacks that Black does not defend.
bool CanBlackKnightCatchPawn(TChessboard* position, uint8_t square, int pawnFile, int pawnRank, uint8_t previous);
