// Small tests on the way of a pawn.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white pawn stands on file on one of the ranks rank - 1 down to the 2nd (ranks 0-based).
bool HasWhitePawnBelowOnFile(const TChessboard* position, int file, int rank);

// With the man on lifted taken off, the squares in front of the white pawn on pawnSquare up to
// the 7th rank hold no pawn and have no black pawn beside them. The position is unchanged.
bool IsWhitePawnPathFreeWithoutMan(TChessboard* position, uint8_t pawnSquare, uint8_t lifted);

// A black pawn walking down from start (straight onto empty squares or black pawns, diagonally
// onto white men; no move limit) comes to attack or to reach the square (file, rank). start need
// not hold a pawn.
bool CanBlackPawnComeToAttack(const TChessboard* position, int file, int rank, uint8_t start);
bool CanBlackPawnComeToAttackStep(const TChessboard* position, int file, int rank, uint8_t square);
