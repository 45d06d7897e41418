// Reach and line tests: the white piece attacking a square, a line White can clear, and a
// square within diagonal reach of the zone around another square. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white knight, bishop, rook or queen attacking (file, rank), pins not considered: knights
// first, then (tracked squares valid) the queen, the rooks and the bishops, else the diagonal
// and the straight rays. out receives its file and rank. False when none (with tracked squares,
// also when the second bishop is blocked).
bool LocateWhitePieceAttackingSquare(const TChessboard* position, int file, int rank, uint8_t out[2]);
// Walking from (fromFile, fromRank) toward (toFile, toRank) (neither end examined), at most one
// man stands in the way and White can clear it: a black man no black piece defends (and White
// attacks when the black king stands next to it), the white king, a white piece not shielding
// its king, or a white pawn not shielding its king that can step or capture off the line.
bool IsLineClearableForWhite(const TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// Square a lies within the zone of squares up to three steps from square b, or next to it, or
// a free diagonal walk from a brings it next to the zone.
bool CanReachZoneAroundSquareDiagonally(const PieceCode board[64], uint8_t a, uint8_t b);
// The black piece on square can stop a white pawn on the sixth or seventh rank: it stands on
// the square in front (or two in front from the sixth rank) where no free white pawn attacks
// it, or it can take on a square the pawn could capture onto and the pawn is then held, or it
// can move in front of a pawn without a capture.
bool CanBlackPieceStopAdvancedWhitePawn(TChessboard* position, uint8_t square);
