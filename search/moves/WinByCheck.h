// Winning a black piece by a check: a bounded look-ahead of one white check and one reply.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: White wins the black piece on s by force with a check (or mates).
bool CanWhiteWinBlackPieceWithCheck(TChessboard* position, uint8_t s);
