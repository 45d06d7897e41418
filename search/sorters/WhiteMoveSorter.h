// The white-move sorter: orders and filters White's candidate moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// Filters and orders White's moves; *mate non-zero when the sorter settled the node as a mate,
// *sortDepth the depth it sorted with, *retryWithoutGuards asks for a rerun without
// SH_DONTLETFIGUREUNBLOCK. Returns the new count.
uint8_t SortWhiteMoves(TChessboard* position, uint8_t count, TMove* moves, int32_t* mate, uint8_t* sortDepth,
                       bool sort, bool* retryWithoutGuards);
