// Probes of a white move that gives material away: whether White keeps a safe check after every
// black move onto a square, and whether a sacrifice on a square keeps Black tied up.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: every black move onto the square that the make-move accepts leaves White a safe
// check (and White can still mate after it). True for an empty list.
bool HasWhiteSafeCheckAfterEveryBlackMoveOnto(TChessboard* position, uint8_t square);
// Black to move after White's move, square that of the white piece at risk: White has material
// enough, Black at most one mobile figure, and every black move onto the square is met by a
// white move onto it that stands safe, keeps three figures near the black king and leaves no
// black figure a move.
bool IsSacrificeOnSquareSound(TChessboard* position, uint8_t square);
// The black man on (file, rank) has a legal move.
bool HasBlackPieceLegalMove(TChessboard* position, int file, int rank);
