// White captures of the last-moved black unit that leave a mate threat.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move. Appends at out the legal white captures of the black unit on the last
// move's destination (of every black unit but the king at a root) after which Black, not in
// check, would be mated in one if it passed. A pawn capturing onto the eighth rank promotes
// to a queen; a pawn that has just double-stepped is also taken en passant. Returns the number
// of moves appended. Uses the position's child slots.
uint8_t ListMateThreatCapturesOfMovedPiece(TChessboard* position, TMove* out);
