// The black-reply sorter: orders Black's replies and settles those it proves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// Orders Black's replies, drops those it settles as mated (*settled set non-zero); the count
// left, or a negative value when the white move is not to be searched further.
int32_t SortBlackDefences(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled);
// The reduced sorter of the small solvers (it never sets *settled), and its form that consults
// the position solver about each reply in pass 1.
int32_t SortBlackDefencesReduced(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled);
int32_t SortBlackDefencesReducedWithSolver(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled);
