// The short mate search run at growing depths, and the probe the black-reply sorter makes with
// it after a reply in long problems.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: ShortMateWhite at the depths first, first + 2, ... up to last (or the even
// plies left below it); the first non-zero result, or 0. Nothing under 2 plies left, inside a
// quicker-mate look, or (with mateInOneTest) when White mates in one. At depth 6 a mate within
// three plies ends the run with 0. Counts its nesting in the work area and records its
// outermost position.
uint8_t DeepenShortMate(TChessboard* position, uint16_t first, uint16_t last, bool mateInOneTest);
// After a black reply (White to move) in a long problem: chooses a depth from the plies at the
// root, the plies left and recent material changes, records it as the work area's short-mate
// depth and runs the deepening up to it. 0 at once when White mates in one, with fewer than 12
// root plies or 10 plies left, inside a quicker-mate look or a deepening, in one-colour play of
// one square colour, or when a global register of the position's type is loaded.
uint8_t ProbeShortMate(TChessboard* position);
