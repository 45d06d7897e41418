// Search contexts of their own for probes of several white moves on parallel threads.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/Chessboard.h"

// A new root record and the copy of a position inside the cloned board stack of its work
// area; both null when memory ran out.
struct TClonedSearchContext {
  TChessboard* m_pRoot = nullptr;
  TChessboard* m_pPosition = nullptr;
};

// Clones the work area of a position just made in a board stack around a new root record:
// the copy of the position and its whole parent chain lie in the new stack (or are the new
// root). Clears the source's per-ply reply counts and move lists above the position's plies.
// Out of memory: raises the process's allocation-failure count and returns an empty pair.
TClonedSearchContext CloneSearchContext(TChessboard* position);
// Frees the cloned work area and the root record.
void ReleaseClonedSearchContext(TClonedSearchContext* context);

// A probe thread's body: SearchForcedMate on the position, its result stored in *out and
// added to *sum, 1 added to *done. An unwind that leaves the search counts as no proof.
uint8_t RunForcedMateTask(TChessboard* position, uint8_t* out, std::atomic<uint64_t>* sum, std::atomic<uint64_t>* done);
