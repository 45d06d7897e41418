// The legal white moves whose destination is one given square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Every legal white move onto the square: knights, line and diagonal movers, pawns (pushes,
// double steps, en passant, the four promotions), the king last. In check, when the square is
// neither the checker's nor one between the white king and the checker, only the king may go
// there. The square must not hold a white figure. The count.
uint8_t ListLegalWhiteMovesToSquare(TChessboard* position, uint8_t target, TMove* out);
