// Whether a promoted white piece is lost, the black attackers of a square that no pin freezes,
// and the first white attacker of a square with the king first.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// After a white promotion (Black to move): 1 when the promoted piece on the last move's square
// counts as lost (see the rules in the source), else 0.
uint8_t IsPromotedPieceLost(TChessboard* position);

// A black knight (bishop, rook, queen) not frozen by a pin for its step attacks (file, rank);
// sliders count only as the first man on their ray, bishops and rooks not as queens.
uint8_t IsSquareAttackedByUnfrozenBlackKnight(const TChessboard* position, int file, int rank);
uint8_t IsSquareAttackedByUnfrozenBlackBishop(const TChessboard* position, int file, int rank);
uint8_t IsSquareAttackedByUnfrozenBlackRook(const TChessboard* position, int file, int rank);
uint8_t IsSquareAttackedByUnfrozenBlackQueen(const TChessboard* position, int file, int rank);

// The first white attacker of (file, rank) not frozen by a pin: the king (next to the square),
// pawns, knights, diagonal movers, line movers. 1 with its square in *out, else 0 (*out kept).
uint8_t FindUnpinnedWhiteAttacker(const TChessboard* position, int file, int rank, uint8_t* out);
