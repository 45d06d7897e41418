// The king reach table of the king-route heuristic: on which squares the white king may stand
// while it walks towards its target, built square by square with the king-march tests, stored
// in the problem's king reach cache, and the square a given number of king steps from the
// target that serves as the king's next goal.
#pragma once
#include <cstdint>
#include <map>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

struct TSpecialHeuristicRecord;
struct TKingReachRecord;

// Square states of the table.
constexpr uint8_t KingSquareClosed = 0;
constexpr uint8_t KingSquareOpen = 1;
constexpr uint8_t KingSquareAfterPawnCapture = 255;  // usable once the attacking black pawns are taken

struct TKingReachTable {
  uint8_t m_aSquareState[64];
  uint8_t m_aRoute[64];      // filled by the callers' route searches
  uint8_t m_nRouteLength;
  uint8_t m_nCount;
  uint8_t m_aSquares[8];     // left to the callers
};
static_assert(sizeof(TKingReachTable) == 138);

// Per square, the squares from which a king route must lead for it to become usable.
using TKingDependencyMap = std::map<int8_t, TSquareSet>;

// The record bytes the builders use: the key figure's two squares and code, the king's target
// and the found square.
uint8_t KingTargetOf(const TSpecialHeuristicRecord* record);
uint8_t FoundKingSquareOf(const TSpecialHeuristicRecord* record);

// Builds the table for the position (White to move): every square but the target (state 1) and
// the key figure's squares (state 0) is tested with the member's square test; a square that
// needs routes from other squares is settled when one of them has a king route to the target.
// The table and the settled squares' dependencies go into the problem's king reach cache
// (the dependencies as the record's memo, square << 8 | dependency); then the square nearest
// the target at some depth becomes the record's found square (255 none). When none is found
// and the cache record holds settled squares, the table is rebuilt once with those squares
// open from the start. The caller's map receives the settled squares' dependencies.
TKingReachTable BuildKingReachTable(TChessboard* position, TKingReachTable* result, TSpecialHeuristicRecord* record,
                                    TKingDependencyMap* map);
TKingReachTable BuildKingReachTableMode1(TChessboard* position, TKingReachTable* result,
                                         TSpecialHeuristicRecord* record, TKingDependencyMap* map);
TKingReachTable BuildKingReachTableMode0(TChessboard* position, TKingReachTable* result,
                                         TSpecialHeuristicRecord* record, TKingDependencyMap* map);
// The rebuilds with the cache record's settled squares open from the start; no further rebuild.
TKingReachTable RebuildKingReachTableWithCachedSquares(TChessboard* position, TKingReachTable* result,
                                                       TSpecialHeuristicRecord* record, TKingDependencyMap* map);
TKingReachTable RebuildKingReachTableWithCachedSquaresMode1(TChessboard* position, TKingReachTable* result,
                                                            TSpecialHeuristicRecord* record, TKingDependencyMap* map);
TKingReachTable RebuildKingReachTableWithCachedSquaresMode0(TChessboard* position, TKingReachTable* result,
                                                            TSpecialHeuristicRecord* record, TKingDependencyMap* map);

using TKingReachTableBuilder = TKingReachTable (*)(TChessboard*, TKingReachTable*, TSpecialHeuristicRecord*,
                                                   TKingDependencyMap*);
// The member the work area's king route variant selects (no work area: the full builder).
TKingReachTableBuilder SelectKingReachTableBuilder(const TChessboard* position);

// Settles the pending squares: a pending square becomes open when one of its dependency squares
// has a king route to the target over the table (any square when the target is 255); it then
// moves from pending into settled. Repeats until nothing more settles; the rest stay as they are.
void SettleKingReachDependencies(TChessboard* position, TKingReachTable* table, uint8_t target,
                                 TKingDependencyMap* pending, TKingDependencyMap* settled);

// The first reached square of the cache record (other than avoid) whose king route to the
// target is depth steps long, 255 when there is none or a stop is pending for the position's
// worker. The matching squares are appended to list; out (optional) receives their number.
uint8_t FindKingReachSquareAtDepth(TChessboard* position, int depth, uint8_t target, TKingReachRecord* entry,
                                   TSquareList* list, uint8_t avoid, uint8_t* out);
