// The first-move workers of the multithreaded root driver: each takes the least-taken open
// first move of the shared root record, brings its heuristics to that move's relaxation
// level, analyses the move and writes the verdict back.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"
#include "search/control/RootRecords.h"

// The thread procedure: the body, then the worker's clean-up; returns 1.
uint32_t RootWorkerThreadProc(TRootWorkerRecord* record);
// 1 when the worker found a key move, else 0; the record's m_nResult becomes 1 or 2.
uint8_t RootWorkerBody(TRootWorkerRecord* record);
// The same, writing every made first move to the worker's moves log.
uint8_t RootWorkerBodyLog(TRootWorkerRecord* record);
// The smallest times-taken count of the open first moves, less the workers still on that
// move; 255 when no move is open. 0: some open move has not finished one analysis yet.
uint8_t GetSmallestCompletedTakes(TMultithreadedRootChessboard* root);
// Black units that have a legal move (after a White pass when White is to move), in square
// order, into list; the count.
uint8_t ListMobileBlackUnits(TChessboard* position, TSquareSet* list);
