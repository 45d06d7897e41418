// Ways on for a black rook or queen from a square next to it: how many directions from that
// square lead somewhere the piece could use, the step back to the piece left out.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A direction packed as file delta (low byte) and rank delta (high byte), each -1, 0 or +1.
constexpr uint16_t PackStep(int df, int dr) {
  return static_cast<uint16_t>((static_cast<uint8_t>(static_cast<int8_t>(df))) |
                               (static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(dr))) << 8));
}

// Orthogonal directions from first, other than excluded, that lead on: a white rook, queen or
// knight there, or an empty or takeable square whose next square is on the board and free of
// black men.
uint8_t CountRookEscapeDirections(TChessboard* position, uint8_t first, uint16_t excluded);
// The eight directions from first less excluded and its opposite: a white queen next to first,
// or a square along the ray White does not cover (or may only cover with the queen against a
// black defence).
uint8_t CountQueenEscapeDirections(TChessboard* position, uint8_t first, uint16_t excluded);
