// Trimming of the SH_DONTLETFIGUREUNBLOCK guard list by the heuristics code.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSquareSet;

// AddUnblockGuardSquare followed by the recomputation of m_nHeurParams (also when nothing was
// added). Returns the new entry's index or NoGuardAdded.
uint8_t AddUnblockGuardSquareAndUpdateParams(TChessboard* position, uint8_t square);

// Drops the guard entries (all, or only `index` when it is 0 or more) that the heuristic no
// longer needs: an entry goes when the heuristic fails with it alone as the guard subset, or
// when the rook-guard test takes it out. The heuristic goes off with the last entry;
// m_nHeurParams is left to the caller. Returns the number of entries removed.
int PruneUnblockGuards(TChessboard* position, int index, const void* context);

// Removes from the counted list the black knight farthest from the black king (king distance;
// the first listed on a tie). On the work area's guard list the root squares and the
// position's guards shift with it.
void RemoveFarthestBlackKnightFromList(TChessboard* position, uint8_t* list, uint8_t* count);

// The numbers 0 to 7 of the bits set in mask, in increasing order.
void ListSetBitIndices(uint8_t mask, TSquareSet* set);
