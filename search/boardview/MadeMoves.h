// The moves made from the start of a line as text, and the copy of that text to the
// clipboard through the UI hook (any thread).
#pragma once
#include <string>

#include "board/Chessboard.h"

// "1. e2-e4 e7-e5 2. Qd1-h5 " (full) or "1. e4 e5 2. Qh5 " (short): the moves from the
// root of position's line, a move number before White's moves, "x" after a last move
// that mates (not while solving), "+" / "++" after checks, a blank after each move.
std::string MadeMovesToText(const TChessboard* position, bool shortNotation, bool beingSolved);
