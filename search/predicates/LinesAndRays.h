// Walks along ranks, files and diagonals: white men and heavy pieces found, slider mobility
// counted, pawns between squares and the castling king's path. A walk starts on the neighbour
// in the walking direction and stops at the edge. (The pin-line test of a square is
// search/predicates/SolverPredicates.h's IsSquareOnWhitePinLine.)
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The first white man on a diagonal (down-left, up-left, down-right, up-right; black men walked
// past); NoSquare when none.
uint8_t FindWhiteFigureOnDiagonals(const TChessboard* position, uint8_t square);
// The white queen, else the first white rook (tracked when valid, else the lowest square).
uint8_t FindWhiteQueenOrRookSquare(const TChessboard* position);
// Empty squares along the slider's lines plus one for the first man of the other colour.
uint8_t CountWhiteDiagonalMobility(const TChessboard* position, uint8_t square);
uint8_t CountBlackDiagonalMobility(const TChessboard* position, uint8_t square);
uint8_t CountWhiteLineMobility(const TChessboard* position, uint8_t square);
uint8_t CountBlackLineMobility(const TChessboard* position, uint8_t square);
// A pawn of either colour strictly between the two squares of one line.
bool IsPawnBetweenSquares(const TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// White attacks a square the king crosses from kingSquare toward target (target not tested).
bool IsCastlingPathAttackedByWhite(const TChessboard* position, uint8_t kingSquare, uint8_t target);
