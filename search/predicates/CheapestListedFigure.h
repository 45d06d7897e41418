// The cheapest usable man of an attacker list.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Among the entries of list (attacker bytes: square, 0x40 pinned, 0x80 x-ray) the square of the
// man of least value, the first on ties; x-ray entries are skipped, and a pinned one counts only
// when target is a square its pin lets it go to (target negative: never). 255 when none.
uint8_t FindCheapestListedFigure(const TChessboard* position, int count, const uint8_t* list, int target);
