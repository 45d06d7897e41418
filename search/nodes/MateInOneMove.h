// The mate-in-one move finder of the search nodes.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: 1 when White has a mating move that the search's restrictions allow (quiet
// rook, bishop and knight checks are tried in place and bypass them), recorded in the work
// area's m_MateInOneMove; 0 otherwise, the record untouched. Only moves that can give check
// are tried (every evasion in check). Overwrites the position's child slot.
uint8_t FindMateInOneMove(TChessboard* position);
