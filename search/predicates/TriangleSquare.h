// The triangle-square search: a walk of the white king over its reach data that ends beside a
// triangle of reachable squares on which the king can lose a tempo.
#pragma once
#include <cstdint>
#include <map>

#include "board/Chessboard.h"
#include "board/SquareSets.h"
#include "platform/SpinLock.h"

// Reach data of the white king, read by the walk: reachable squares (positive; -1 only for a
// black pawn's diagonal step toward the 1st rank), route lengths to the target (-1 none), and
// the squares allowed as the next step from a square (no entry: every neighbour), the latter
// shared between search threads under the lock.
struct TKingReachData {
  int8_t m_aReachable[64] = {};
  int8_t m_aRouteLength[64] = {};
  std::map<uint8_t, TSquareSet> m_mapNextSquares;
  CSharedSpinLock m_NextSquaresLock;
};

// A walk of steps king steps from start, never through a visited square, whose last step
// completes a triangle; the answer is the square found at its end (255 none). firstStep, when
// given, receives the walk's first step. A stop aimed at every worker or at the calling
// thread's worker ends the walk with 255.
uint8_t FindTriangleSquare(TChessboard* position, uint16_t steps, uint8_t start, TKingReachData* reach,
                           const TSquareList* visited, uint8_t excluded, uint8_t* firstStep);
