// White moves that give check to the black king (pseudo-legal).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Direct checks of every white piece in square order, each piece followed by
// its discovered checks (queens excepted) that are not among its direct ones.
// At most MaxMoves moves are written.
uint8_t GenerateWhiteCheckingMoves(const TChessboard* position, TMove* out);
// The same for the white figure on square alone: its direct checks, then its discovered
// checks that are not among them. 0 for a square without a white figure.
uint8_t GenerateWhiteFigureCheckingMoves(const TChessboard* position, uint8_t square, TMove* out);
