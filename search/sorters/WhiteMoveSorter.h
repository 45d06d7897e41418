// The white-move sorter: orders and filters White's candidate moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// Filters and orders White's moves and returns how many of the reordered list to search.
// *answer nonzero: the tablebase answer decides the node (a mate). *forcingCount: the moves
// marked forcing. shallowNode: set by the plain search for some nodes of 7 to 13 plies.
// *guardsInstalled: the call switched SH_DONTLETFIGUREUNBLOCK on (may be null).
uint8_t SortWhiteMoves(TChessboard* position, uint8_t count, TMove* moves, int32_t* answer, uint8_t* forcingCount,
                       bool shallowNode, bool* guardsInstalled);
