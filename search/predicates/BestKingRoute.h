// The white king's best route between two squares over a king-reach table, with the run
// control polled first so that a stop, a pause or a copy-moves request is honoured.
#pragma once
#include <cstdint>
#include <map>

#include "board/Chessboard.h"
#include "board/SquareSets.h"
#include "platform/SpinLock.h"

// Reach entries: 1 the king may use the square, 0 it may not, 255 only once the black pawns
// that attack it are taken on the way.
constexpr uint8_t KingReachUsable = 1;
constexpr uint8_t KingReachBlocked = 0;
constexpr uint8_t KingReachAfterPawns = 255;

// Squares known to lead nowhere, per start square, under the cache's lock.
struct TKingRouteMemo {
  std::map<int8_t, TSquareSet> m_Dead;
  CSharedSpinLock m_Lock;
};

// Length in squares of the shortest route from start to target (start first, written to
// route, room for 64 squares): 1 when they are equal; -1 when there is none or a stop (or a
// copy-moves request this position cannot serve) ends the search. While the problem is paused
// for this worker the call sleeps in 100 ms steps. Among equally short routes the second square
// is one after which White's king step is accepted and Black cannot open the king's zone.
int8_t FindBestKingRoute(TChessboard* position, int startFile, int startRank, int targetFile, int targetRank,
                         const uint8_t reach[64], uint8_t* route, uint8_t limit, TKingRouteMemo* memo, uint8_t flag);

// After a white king step: Black can open the zone around its king (a position test of the
// search nodes).
bool CanBlackOpenKingZone(TChessboard* position);
