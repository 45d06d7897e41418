// The short mate search: two mutually recursive nodes that look a ply budget deep for White's
// forced mate. The budget falls by one per ply, independent of the positions' remaining plies.
//
// Results of both nodes:
//   0 White mates within the budget, or every line ended at the budget unrefuted (no proof);
//   1 no mate, some escape rests on a heuristic, a register verdict or a repetition;
//   2 no mate, proven: every white move meets a proven escape, or White has no move;
//   3 cut: a stop or skip request of the window, or a cut level above the node.
// Copy-moves requests are served on the search thread. A mate is filed in the temporary
// register only when no line of its proof ended at the budget unrefuted.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

constexpr uint8_t ShortMateFound = 0;
constexpr uint8_t ShortMateEscape = 1;
constexpr uint8_t ShortMateNoMate = 2;
constexpr uint8_t ShortMateCut = 3;

uint8_t ShortMateWhite(TChessboard* position, uint16_t budget);
uint8_t ShortMateBlack(TChessboard* position, uint16_t budget);
