// What single white figures do to the black king's surroundings, and whether the white queen and
// king are safe. Read-only apart from lifts that are undone.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The white pawn moves onto the squares diagonally below the black king (checks), at most four;
// none with the black king below the 4th rank or White in double check; in single check only
// captures of the checker and pushes between a slider checker and the white king.
uint8_t ListWhitePawnChecks(const TChessboard* position, TMove* out);
// A white rook beside the black king on its file or rank (not one Black takes at once when Black
// is to move), or holding the file or rank next to the king up to one square beyond it.
bool HasWhiteRookBesideBlackKing(TChessboard* position);
// A line mover on square (or a candidate square) reaches the black king's zone: 2 on the king's
// rank within one file of it, 1 along a clear file or rank, else 0.
uint8_t CanRookReachBlackKingZone(const TChessboard* position, uint8_t square);
// The first square next to the black king without a black man that the white figure on square
// attacks and no other white unit covers: put into set (cleared first), 1; else 0.
uint8_t FindSoleGuardSquareNearBlackKing(TChessboard* position, uint8_t square, TSquareSet* set);
// The white queen is attacked and cannot be saved (see the rules in the source); *out is 1 when
// the queen's only attacker is the checker and White cannot take it twice.
bool IsWhiteQueenLost(TChessboard* position, uint8_t* out);
// A neighbour of the white king without a white man that Black does not attack, the king left
// on its square (a square behind it on a checking line counts as free).
bool HasWhiteKingFlightSquare(const TChessboard* position);
