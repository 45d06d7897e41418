// Geometric tests over short routes: room of a black rook or bishop beyond a first step, the
// black king's second step, line obstruction, a file closed below a square, and the white
// queen lining up on a target square's file or rank in one move. Read-only (a lifted king is
// put back).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black rook (bishop) on (file, rank), first stepping to (stepFile, stepRank), has another
// orthogonal (diagonal) step from its square or from the step square that its pin allows.
bool HasBlackRookRoomAroundStep(const TChessboard* position, int file, int rank, int stepFile, int stepRank);
bool HasBlackBishopRoomAroundStep(const TChessboard* position, int file, int rank, int stepFile, int stepRank);
// The same with king steps in all eight directions (a queen).
bool HasBlackQueenRoomAroundStep(const TChessboard* position, int file, int rank, int stepFile, int stepRank);
// With the black king lifted: the most safe squares next to a safe square next to square.
uint8_t CountBestBlackKingSecondStepSquares(TChessboard* position, uint8_t square);
// The men strictly between the two squares (one line), weighted: 8 for a defended black man or
// a white pawn blocked in front and not able to take, else 1 per man.
uint8_t MeasureLineObstruction(const TChessboard* position, int file1, int rank1, int file2, int rank2);
// Below (file, rank) a black man (not the king) or the white king closes the file before a
// white man on a neighbouring file that could get out.
bool IsFileBlockedBelow(const TChessboard* position, int file, int rank);
// The white queen on queen can reach the file (rank) of (file, rank) in one move, on a square
// Black cannot take, with the line from there to the target clear.
bool CanWhiteQueenReachFileOfSquare(const TChessboard* position, int file, int rank, uint8_t queen);
bool CanWhiteQueenReachRankOfSquare(const TChessboard* position, int file, int rank, uint8_t queen);
