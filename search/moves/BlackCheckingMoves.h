// Black moves that give check to the white king, built from the board's geometry.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move. Not in check: the direct checks of every black figure in square order, each
// followed by its discovered checks (queens excepted; a move that checks both ways is listed
// twice). In check: the evasions that give check. Illegal moves of pinned figures and king
// steps onto attacked squares may be listed. out must hold MaxMoves moves.
uint8_t GenerateBlackCheckingMoves(const TChessboard* position, TMove* out);
// The figure scan of GenerateBlackCheckingMoves for the black figure on square alone (no
// evasion path); 0 for a square without a black figure.
uint8_t GenerateBlackFigureCheckingMoves(const TChessboard* position, uint8_t square, TMove* out);
