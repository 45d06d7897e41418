// The black-reply sorter: orders Black's replies and settles those it proves.
#pragma once
#include <array>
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

// The compiled members of the sorter, by switches (verifying, log, level analysis, reduced):
// 0 verifying; 1 verifying with log; 2 plain; 3 plain with log; 4 level analysis; 5 level
// analysis with log; 6 reduced verifying; 7 reduced verifying with log; 8 reduced plain.
// SortBlackDefences is member 0, SortBlackDefencesReducedWithSolver 6, SortBlackDefencesReduced 8.
using TBlackSorterMember = int32_t (*)(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled);
const std::array<TBlackSorterMember, 9>& BlackSorterMembers();
