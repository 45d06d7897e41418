// White promotions to a queen that give check.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white pawn on the 7th rank promotes to a queen with check: a push whose check needs the
// new queen safe or protected, or a capture with any check.
bool CanWhitePawnPromoteWithCheck(TChessboard* position, uint8_t square);
bool CanSomeWhitePawnPromoteWithCheck(TChessboard* position);
