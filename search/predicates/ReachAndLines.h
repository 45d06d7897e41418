// Reach and line tests: the white piece attacking a square, a line White can clear, and a
// square within diagonal reach of the zone around another square. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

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
// Some white knight, bishop, rook or queen can get onto the path of the black pawn on square
// (its square and the squares below it on its file) in time.
bool CanWhitePieceStopBlackPawn(TChessboard* position, uint8_t square);
// The black knight on square can catch the white pawn on (pawnFile, pawnRank) by jumping toward
// it, the pawn advancing one rank per jump. False when the knight stands on the pawn's square.
bool CanBlackKnightCatchWhitePawn(TChessboard* position, uint8_t knight, int pawnFile, int pawnRank);
// A walk of the white king from `from` to `to` over squares free of white men that Black does not
// attack (with the king lifted), avoiding the squares of forbidden (optional). On success the
// walk (from first, to last) is copied to route (optional, 64 bytes); route is left untouched
// otherwise. False also when the search is asked to stop.
bool FindSafeWhiteKingRoute(TChessboard* position, uint8_t from, uint8_t to, uint8_t* route,
                            const TSquareList* forbidden);
