// Capture, guard and line tests on single squares.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white move from f to t (plain move or capture) leaves every black 2nd-rank pawn's
// promotion square that the moving man alone guarded still guarded, or gives check.
bool DoesMoveKeepBlackPromotionSquaresGuarded(TChessboard* position, uint8_t from, uint8_t to);
// s lies on a clear line from the black king with a white slider behind it, or on a clear
// line from the white king with a black slider behind it.
bool IsSquareOnKingSliderLine(const TChessboard* position, uint8_t s);
// With the man on s lifted, a white pawn promotes (unhindered, or in time).
bool CanWhitePawnPromoteWithSquareEmptied(TChessboard* position, uint8_t s);
// The white queen reaches, safe from the black men other than the king, the square beside the
// black pawns on the a- or h-file at (file, rank).
bool CanWhiteQueenReachBesideEdgePawns(const TChessboard* position, int file, int rank);
// The first black rook stands where no white man takes or forks it with the black king.
bool IsBlackRookPlacementSafe(const TChessboard* position);
// The last move opened a diagonal toward the only black queen, and White can take it.
bool CanWhiteWinBlackQueenOnOpenedDiagonal(TChessboard* position);
// Walking from the first square toward the second on their line: no man between, or a single
// one that can go: a black man no black man but the king defends (and, next to the black king,
// one White attacks), or a white man other than the king with a legal move off the line.
bool IsLinePathClearable(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// A white knight, queen, rook or bishop can move to the empty square (a knight jump, or a free
// line); 1 and its file and rank written, else 0. Pins are not looked at.
uint8_t FindWhiteFigureReachingSquare(const TChessboard* position, int file, int rank, uint8_t* outFile, uint8_t* outRank);
// Empty square: a white figure can go there; a black man: an unpinned white figure takes it
// (not the king, not a pawn; nothing under double check or a check from elsewhere).
bool CanWhiteFigureMoveToSquare(const TChessboard* position, int file, int rank);
// The white rook or queen on a gets to the target in one move (a clear or clearable line), or,
// with two moves allowed, over an empty corner square Black does not attack.
bool CanWhiteRookReachSquare(TChessboard* position, uint8_t a, int targetFile, int targetRank, uint8_t moves);
// The same for the white bishop or queen on a along diagonals.
bool CanWhiteBishopReachSquare(TChessboard* position, uint8_t a, int targetFile, int targetRank, uint8_t moves);
