// Constant tables of board geometry.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "board/Chessboard.h"

// Distance of a square to the nearest edge (0 edge .. 3 centre).
extern const uint8_t SquareRingTable[64];
// A square on the board's edge (ring 0).
inline bool IsEdgeSquare(int s) { return SquareRingTable[s] == 0; }
// The same for a single file or rank index.
extern const uint8_t LineRingTable[8];

// Knight jumps of a square in increasing order; short rows repeat the square's
// last real jump, so all eight entries may be examined.
struct TKnightOffsets {
  int8_t m_aOffsets[8];
  uint8_t m_nCount;
};
extern const TKnightOffsets KnightOffsetTable[64];

// Piece value by kind (low five bits of a code): king 10, queen 9, rook 5, bishop 3, knight 3, pawn 1.
extern const uint8_t PieceValueTable[32];
inline uint8_t PieceValue(PieceCode code) { return PieceValueTable[code & KindMask]; }

inline bool IsCornerSquare(int square) {
  const int f = FileOf(square), r = RankOf(square);
  return (f == 0 || f == 7) && (r == 0 || r == 7);
}
inline int KingDistance(int a, int b) {
  const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return df > dr ? df : dr;
}

// Ray steps as square offsets.
constexpr int DirUpRight = 9, DirUpLeft = 7, DirDownRight = -7, DirDownLeft = -9;
constexpr int DirUp = 8, DirDown = -8, DirRight = 1, DirLeft = -1;
// The eight directions as (file step, rank step): lines first, then diagonals.
struct TDirection {
  int8_t df, dr;
};
constexpr TDirection LineDirections[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr TDirection DiagonalDirections[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
