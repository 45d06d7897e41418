// Black men that cannot take part in the defence: figures recorded at the root by the guard
// analysis, the king, and pawns blocked by a fixed black man with nothing to capture.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black man on square is listed among the work area's recorded black figures, is the black
// king, or is a black pawn with no white man on either capture square whose square in front
// holds a fixed black man (followed down the file). Any other man, and a pawn whose square in
// front is empty or white: false.
bool IsBlackManFixed(const TChessboard* position, uint8_t square);
