// Safe-check probes of one white figure: can it give a check whose checking figure Black
// cannot simply take? With Black to move the question is asked after a black pass on a copy.
// HasWhiteSafeCheck (all figures) lives with the other safe-check tests (board/SafeChecks.h).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Yes or no, a repetition of the line not counted.
bool HasSafeCheckByFigure(TChessboard* position, uint8_t square);
// Yes or no, repetitions counted.
bool HasSafeCheckByFigureWhiteToMove(TChessboard* position, uint8_t square);
// The number of safe checks, repetitions counted.
uint8_t CountSafeChecksByFigure(TChessboard* position, uint8_t square);
// The safe checks written to out (room for every checking move of the figure); repetitions
// not counted with White to move. Returns the count.
uint8_t ListSafeChecksByFigure(TChessboard* position, uint8_t square, TMove* out);
// The same with repetitions counted.
uint8_t ListSafeChecksByFigureWhiteToMove(TChessboard* position, uint8_t square, TMove* out);
