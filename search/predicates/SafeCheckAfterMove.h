// Whether a black figure could give check after a white move in a way White cannot answer by
// taking the checking figure.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// After the white move (played in place; its promotion kind, a queen for none; the record is
// restored): the black figure on square has a check of the white king that White cannot
// answer by a capture: direct checks, promotions, captures, discovered checks, en passant and
// castling.
bool CanBlackFigureGiveSafeCheckAfterWhiteMove(TChessboard* position, uint8_t square, const TMove& move);
