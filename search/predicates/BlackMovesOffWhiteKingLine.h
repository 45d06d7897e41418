// Moves of a black pawn or of the black king standing on a line between the white king and a
// black line piece behind it, restricted to those that leave the line (checks by discovery).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The pawn's check-aware moves (pins not tested) whose destination leaves the line through the
// white king. Room for 12 records; returns the count.
uint8_t GenerateBlackPawnMovesOffWhiteKingLine(const TChessboard* position, int file, int rank, TMove* out);
// The king's steps onto squares without a black man that leave the line through the white king
// (attacks not tested), and castling along the eighth rank towards a white king standing there.
// Room for 8 records; returns the count.
uint8_t GenerateBlackKingMovesOffWhiteKingLine(const TChessboard* position, int file, int rank, TMove* out);
