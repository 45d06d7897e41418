// Tests of the black king's surroundings for the heuristics selection and the position solver:
// the single flight corridor, attacks and black men around the king, second-line squares
// beside an edge square, safe black promotion pushes, weak guards next to the king and the
// black guard moves White cannot take at once.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// 1 when Black is not in check, exactly one neighbour F of the black king is free (on the
// board, no black man, not attacked by White), F itself has exactly one flight, and none of the
// black men next to the king or (other than the king) next to F has a pseudo-legal move.
uint8_t HasBlackKingSingleFlightCorridor(TChessboard* position);
// The white attackers (king, pinned men and x-rays included) of the king's neighbours, summed.
uint8_t CountWhiteAttacksAroundBlackKing(const TChessboard* position);
// Black men other than the king next to the black king.
uint8_t CountBlackFiguresAroundBlackKing(const TChessboard* position);
// Adds the neighbours of an edge square that lie on the second line beside that edge (b or g
// file for the a and h files, 2nd or 7th rank for the 1st and 8th); other squares add nothing.
void AddSecondLineSquaresNextToEdgeSquare(uint8_t square, TSquareSet* set);
// Black pawns on the 2nd rank with an empty square in front, free to push, whose promotion
// square White cannot take with the pawn's square emptied; 0 when the lowest black pawn
// stands above the 2nd rank.
uint8_t CountSafeBlackPromotionPushes(TChessboard* position);

// A square diagonally ahead of (file, rank), next to the black king, is held by White only
// through the man on (file, rank) (lifted for the test); with the white king next to it, only
// when a white pawn below it and a free black pawn bearing on it stand as the rule requires.
bool HasWeakGuardNextToBlackKing(TChessboard* position, int file, int rank);
// Black's moves that bring a further guard onto (file, rank) and whose mover White cannot take
// at once on its destination; the records kept at the start of list (room for MaxMoves).
uint8_t ListSafeBlackGuardMoves(TChessboard* position, int file, int rank, TMove* list);
