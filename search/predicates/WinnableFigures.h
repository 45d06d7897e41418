// Material judgements after a black reply: the black figure White wins by a capture, figure
// material sums, and a square hit by a white minor piece or queen after a move.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The first black queen, rook, bishop or knight (by kind, then square) White wins by a capture;
// NoSquare when none.
uint8_t FindWinnableBlackFigure(TChessboard* position);
// 9 per queen, 5 per rook, 3 per bishop and knight, in 8-bit arithmetic.
uint8_t SumWhiteFigureValues(const TChessboard* position);
uint8_t SumBlackFigureValues(const TChessboard* position);
// After the move (played in place and taken back) an unpinned white bishop, knight or queen
// attacks the square.
bool IsSquareHitByWhiteMinorOrQueenAfterMove(TChessboard* position, uint8_t square, const TMove& move);
