// White's captures judged by a static exchange rule on one square, in the position or after
// one or two trial moves played in place.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Takes every entry that is not a white rook out of an attacker list; the new count.
uint8_t KeepOnlyWhiteRooks(const TChessboard* position, uint8_t* list, uint8_t count);
// The exchange rule: White wins the man on the target square (file, rank) by capture now.
bool DoesWhiteWinExchangeOn(TChessboard* position, int file, int rank);

// The exchange rule after the move (or two moves) played in place; the position is restored.
bool CanWhiteWinFigureAfterMove(TChessboard* position, int file, int rank, const TMove& move);
bool CanWhiteWinFigureAfterTwoMoves(TChessboard* position, int file, int rank, const TMove& first, const TMove& second);
// As CanWhiteWinFigureAfterMove for the man on from moving to to (promotions as queens).
bool CanWhiteWinFigureAfterMoveFromTo(TChessboard* position, int file, int rank, uint8_t from, uint8_t to);

// The most valuable target of the white man on s that the exchange rule wins; 255 none.
uint8_t FindMostValuableWinnableCapture(TChessboard* position, uint8_t s);
// The white man that captures on (file, rank) with profit (the man on excluded left out); 255 none.
uint8_t FindProfitableWhiteCapturer(TChessboard* position, int file, int rank, uint8_t excluded);
// The white man on s can take a black man of its own class (pins and check respected).
bool CanWhiteFigureTakeEqualBlackFigure(const TChessboard* position, uint8_t s);
// A white bishop or queen (rook or queen) takes on the square and Black cannot take back.
bool CanWhiteDiagonalMoverTakeUnanswered(TChessboard* position, int file, int rank);
bool CanWhiteLineMoverTakeUnanswered(TChessboard* position, int file, int rank);
