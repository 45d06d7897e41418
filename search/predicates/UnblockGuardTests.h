// Tests of the guard figures that SH_DONTLETFIGUREUNBLOCK keeps in place: whether a square is a
// guard's, and whether a hemmed-in guard could reach a black reply's destination and get free.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The heuristic is on and the square is among the position's guard entries in use.
bool IsUnblockGuardSquare(const TChessboard* position, uint8_t square);
// Index of the first guard entry in use that equals the square; 255 when none or the heuristic is off.
uint8_t IndexOfUnblockGuardSquare(const TChessboard* position, uint8_t square);
// The heuristic is on and the last move landed on a guard entry's square.
bool IsLastMoveOnGuardFigureSquare(const TChessboard* position);
// Outlets of the black figure on square, counted up to 2: bishop, rook and queen directions with
// the next two squares empty, knight jumps onto squares without a black unit. Other units: 0.
uint8_t CountBlackFigureOutlets(const TChessboard* position, uint8_t square);
// A guard without room, listed within two king steps of target, reaches target (and, for a line
// piece, has a free square beyond or around it): the guard could get free there.
bool CanUnblockGuardReachSquare(const TChessboard* position, uint8_t ignored, uint8_t target);
// The same after first moving, in the position itself, the entry of a guard that the last move
// took away to the move's destination. The entry keeps following its figure after the call.
bool CanUnblockGuardReachSquareFollowingLastMove(TChessboard* position, uint8_t ignored, uint8_t target);
