// Validation of a set-up position.
#pragma once
#include "board/Chessboard.h"

// Recounts the piece counters, the king squares, the tracked white piece squares and the
// check squares of both kings from the 64 board bytes; with resetFlags it also clears
// m_nHeur, m_shFlags and the low bits of m_nOneColourPlay. Throws ChessException
// "Pawns cannot occupy 1st nor 8th line of the chessboard.", "Illegal number of kings."
// or "Both kings attacked.".
void ValidatePosition(TChessboard* board, bool resetFlags);
