// Counts of pawns and figures for the heuristics and the sorters. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Black pawns on the 2nd rank (with wider also on the 3rd).
uint8_t CountAdvancedBlackPawns(const TChessboard* position, bool wider);
uint8_t CountBlackPawnsOn2ndRank(const TChessboard* position);
// Black pawns on the 2nd rank whose square below is empty or holds the black king, or that
// have a white figure diagonally below them.
uint8_t CountFreeBlackPawnsOn2ndRank(const TChessboard* position);
// Black pawns on rank indexes 1 to rank.
uint8_t CountBlackPawnsUpToRank(const TChessboard* position, int rank);
// White men other than pawns (the king included) at most three files and ranks from the black king.
uint8_t CountWhiteFiguresWithinThreeOfBlackKing(const TChessboard* position);
// Distinct white figures other than king and pawns free to take on some neighbour of the black king.
uint8_t CountWhiteFiguresNearBlackKing(const TChessboard* position);
// Fills set (emptied first) with the distinct black men other than the king (pawns included)
// free to move onto some neighbour of their king; the count.
uint8_t ListBlackFiguresReachingKingZone(const TChessboard* position, TSquareSet* set);
// Neighbours along the rank and file (diagonal neighbours) of square without a man of the
// colour of the man on square (all of them when square is empty).
uint8_t CountOrthogonalNeighboursNotOwn(const PieceCode board[64], uint8_t square);
uint8_t CountDiagonalNeighboursNotOwn(const PieceCode board[64], uint8_t square);
// Black bishops, rooks, queens and knights on the board less the work area's recorded black
// figures (an unsigned byte difference).
uint8_t CountUnrecordedBlackPieces(const TChessboard* position);
