// Shortest white king routes over a map of usable squares, bounded by the moves left, with
// the black-pawn passing rule, an optional table of allowed next steps and run-control polling.
#pragma once
#include <cstdint>
#include <map>

#include "board/Chessboard.h"
#include "platform/SpinLock.h"

// Map values: the king may not enter the square.
constexpr uint8_t KingRouteClosed = 0;
// The square is attacked by a black pawn: usable only once the route has passed the pawn's square.
constexpr uint8_t KingRoutePawnGuarded = 255;
// Result when there is no route (or the search was stopped).
constexpr uint8_t NoKingRoute = 255;

// Allowed next squares of one route square.
struct TKingRouteSteps {
  uint8_t m_nCount = 0;
  uint8_t m_aSquares[23] = {};
  bool Contains(uint8_t square) const;
  // Adds a square unless full or present; false when full.
  bool Add(uint8_t square);
};

// A cache entry of the route search: for some squares, the only next squares a route may take.
// A listed square is also exempt from the shortcut rule. Read under the lock in shared mode.
struct TKingRouteChoices {
  std::map<uint8_t, TKingRouteSteps> m_Steps;
  CSharedSpinLock m_Lock;
};

// Number of squares (start and target included) of a shortest route from (fromFile, fromRank)
// to (toFile, toRank) over map; the route's squares from route[depth] on. NoKingRoute when there
// is none, when only routes longer than the moves left allow exist (unless the work area lifts
// that limit), or when a stop request reached the search. Call with depth 0 and best 255.
uint8_t FindKingRoute(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* map,
                      uint8_t* route, int depth, TKingRouteChoices* entry, uint8_t best);

// The longest route (in squares) the position's moves left allow: plies / 2 + 1 squares before the target.
int KingRouteSquareLimit(const TChessboard* position);
