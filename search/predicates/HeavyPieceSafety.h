// Tests for single heuristics and the white-move sorter: whether the white queens (or rooks)
// stand safe, whether the queen can join the attack next to a square, and whether the last
// black move freed a minor figure from the edge.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white queens, or the rooks when White has no queen (the one on excluded left out): none
// can be taken by Black.
uint8_t AreWhiteQueensOrRooksSafe(TChessboard* position, uint8_t excluded);
// Some neighbour of (file, rank) not attacked by a black man other than the king is attacked by
// more than one white man, the queen among them directly.
uint8_t CanWhiteQueenJoinNextToSquare(const TChessboard* position, int file, int rank);
// After a black move: a bishop or knight stepped off the edge ring onto a square Black guards,
// from one Black did not guard (a bishop also gaining diagonal room).
uint8_t IsBlackFigureFreedFromEdge(const TChessboard* position);
