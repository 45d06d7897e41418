// White pawn runs: the rule of the square and the pawns around the black king.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white pawn promotes unhindered, or (Black without figures) one is outside the black king's
// reach with nothing ahead of it on its file or the files beside it.
bool IsSomeWhitePawnUnstoppable(TChessboard* position);
// Pawns in the box of files and ranks within d + 1 of the black king (the white count widens a
// lower bound on the 3rd rank to the 2nd).
uint8_t CountBlackPawnsInBlackKingBox(const TChessboard* position, int d);
uint8_t CountWhitePawnsInBlackKingBox(const TChessboard* position, int d);

// The white pawn on (file, rank) of the 6th or 7th rank reaches the 8th rank by a push or a
// capture whose squares Black cannot take (the pawn's own square counted empty).
bool CanWhitePawnReachEighthRankSafely(TChessboard* position, int file, int rank);
