// The judgement of a white move made on a child (pass 1): the bit of the heuristic that rejects
// it, or 0. ApplyPostMoveFilters is this verdict as a yes or no.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

uint32_t PostMoveFilterVerdict(TChessboard* child);
