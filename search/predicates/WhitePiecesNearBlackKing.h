// How close White's pieces come to the black king, the white sliders that reach a square, and
// the ordering of squares by their distance from one square. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The white figure on (file, rank) stands in or has a line into the black king's zone (knights
// by distance; sliders along their lines passing their own kind of white slider).
bool DoesWhiteFigureReachBlackKingZone(const TChessboard* position, int file, int rank);
// One move of the white piece on (file, rank) reaches a square next to the black king without a
// black man.
bool CanWhitePieceStepNextToBlackKing(const TChessboard* position, int file, int rank);
// The wider nearness test of a white man (pawns included) to the black king.
bool IsWhitePieceNearBlackKing(const TChessboard* position, int file, int rank);
// The white rooks (bishops, queens) on a clear line with (file, rank) whose pin allows the line;
// their squares go to out when given; the count.
uint8_t ListWhiteRooksReachingSquare(const TChessboard* position, int file, int rank, uint8_t* out);
uint8_t ListWhiteBishopsReachingSquare(const TChessboard* position, int file, int rank, uint8_t* out);
uint8_t ListWhiteQueensReachingSquare(const TChessboard* position, int file, int rank, uint8_t* out);
// Orders the set by 16 x king distance + file distance + rank distance from square (stable);
// a repeated square is dropped and the count follows.
void SortSquaresByDistance(TSquareSet* set, uint8_t square);
// Grows the bishop distance map d (negative: not reached) from the squares of frontier (their
// distances set by the caller) one bishop move at a time until nothing new is reached; the
// frontier is consumed. A reached square is a stop to go on from when it is t, or when the man
// on t could stop there: not the white king's square, Black cannot take it after the move from
// t, and, when the white king stands beside it, Black attacks it with t emptied.
void ExpandWhiteBishopRouteMap(TChessboard* position, int8_t d[64], TSquareList* frontier, uint8_t t);
