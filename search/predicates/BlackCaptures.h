// Black's captures of white men and the black men acting next to the white king.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black can take some white figure (queens, rooks, bishops, knights; pawns ignored).
bool CanBlackCaptureWhiteFigure(TChessboard* position);
bool CanBlackCaptureWhiteFigureExcept(TChessboard* position, uint8_t excluded);
// Black wins the white man on (file, rank).
bool CanBlackWinFigureOnSquare(TChessboard* position, int file, int rank);
// Black sliders of the line through a and b win b against its single defender.
bool CanBlackSlidersWinOnLineSquare(TChessboard* position, uint8_t a, uint8_t b);
// The black man on (file, rank) acts next to the white king (geometry by its kind).
bool IsBlackFigureNearWhiteKing(const TChessboard* position, int file, int rank);
