// The multithreaded root solve driver: prepares the root like the single-threaded passes,
// proves what needs no search, then spreads the first moves over up to 64 worker threads.
#pragma once
#include <cstdint>

#include "board/Move.h"
#include "search/services/ProblemServices.h"
#include "search/control/RootRecords.h"

struct TChessProblem;

// Solves the root record's position in nPlies plies with root->m_shThreadCount workers.
// Results: 1 key move(s) found, 0 none (also no first move, or a stop pending before the
// workers started), -k a proposal of k threads (only with bMayProposeThreads), 127 the
// problem's required heuristics are missing. *pTimedOut (may be null) becomes 1 when the
// time limit ended the run. Every worker thread is joined before it returns, also when it
// throws (ChessException "Out of memory." when the thread tables cannot be allocated).
int32_t SolveRootPosition(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                          uint8_t bMayProposeThreads, uint8_t* pTimedOut);
// A window answers prompts: single-solution waits have no time-out unless a time limit is set.
int32_t SolveRootPositionInteractive(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                                     uint8_t bMayProposeThreads, uint8_t* pTimedOut);
// The members that write the moves logs.
int32_t SolveRootPositionLog(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                             uint8_t bMayProposeThreads, uint8_t* pTimedOut);
int32_t SolveRootPositionInteractiveLog(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                                        uint8_t bMayProposeThreads, uint8_t* pTimedOut);

// ---- Solving-state services of the drivers and workers ------------------------------------
// Counts one more expected pass the first time a (Heur, HeurParams) pair is met in the run.
void RegisterHeuristicsPass(TChessProblem* problem, uint32_t heur, uint32_t heurParams);
// The pause before pass two of a small position with pawns about to promote on both sides.
bool ShouldPauseBeforePassTwo(const TChessboard* position);
// Processor counts: logical when bLogical, else physical cores; computed once when bUseCache.
uint32_t GetPhysicalCoreCount(bool bLogical, bool bUseCache);
