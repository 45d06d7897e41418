// Whether a black unit standing on a square of the position after a black reply survives
// White's captures: a static exchange on the square, Black's legal retake, and a unit only the
// white king can take. The position is only read (trial moves are undone).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White wins the black unit on s.
bool CanWhiteWinUnitOn(TChessboard* position, uint8_t s);
// Black has a legal capture on s, as if Black were to move (en passant included).
bool CanBlackRetakeOn(TChessboard* position, uint8_t s);
// Only the white king can take the black unit on s, and that capture is legal.
bool CanOnlyWhiteKingTakeUnit(TChessboard* position, uint8_t s);
