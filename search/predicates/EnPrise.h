// En-prise judgements by attacker and defender counts, and safe discovered attacks.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// After White's last move (the position has a parent): Black can win the piece that moved.
bool IsMovedWhitePieceEnPrise(TChessboard* position);
// After White's last move: the kind of the moved white man when Black can win it, else 0. A
// pawn is reported only with countPawns (its loss judged by the pawn rule); the king never.
uint8_t LossOfMovedWhiteMan(TChessboard* position, uint8_t countPawns);
// After Black's last move: White can win the piece that moved.
bool IsMovedBlackPieceEnPrise(TChessboard* position);
// The white figure that Black can win now (most valuable first); 255 for none. Pawns and the
// king are never reported.
uint8_t FindWhitePieceEnPrise(TChessboard* position);
// White can open a line of a rook, bishop or queen onto square so that Black cannot simply
// take the unmasked piece.
bool HasWhiteSafeDiscoveredAttackOn(TChessboard* position, uint8_t square);
// The same routine under its second name.
inline bool HasWhiteMoveAttackingSquare(TChessboard* position, uint8_t square) {
  return HasWhiteSafeDiscoveredAttackOn(position, square);
}
