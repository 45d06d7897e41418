// Square finders of the pendulum-piece (sea-snake) analysis: a safe second square for a black
// figure, the white king squares from which one white move leaves Black quickly mated, and an
// approach square next to a weak black blocker.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The first square along the black figure's lines (rook lines first) that White cannot safely
// take: no white pawn attacks it, and no white man but the king (or only men listed in ignore)
// attacks it, or Black defends it well enough. 255 when none; squares in exclude are not tried.
uint8_t FindSafeSquareForBlackFigure(TChessboard* position, uint8_t square, const TSquareSet* ignore,
                                     const TSquareSet* exclude);
// The squares for the white king (free, not attacked by Black) from which the white move leaves
// every black reply quickly mated; Black to move, the position after a black pass is used.
void ListKingSquaresForMatingMove(TChessboard* position, TSquareList* list, const TMove& move);
// The black pendulum man stands on s0 or s1: the square nearest to the white king from which a
// white capture of it on s0 (then on s1) leaves Black quickly mated; 255 when none.
uint8_t FindKingSquareForMatingCapture(TChessboard* position, uint8_t s0, uint8_t s1);
// With the white king lifted the black king has no flight: a free square, not attacked by Black,
// next to the first weak black man beside the black king that exactly one white man attacks.
uint8_t FindSquareNextToWeakBlackBlocker(TChessboard* position);
