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
