// The white move that forces Black's last move back (the key-white-figure heuristic).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move right after a black move b: the first white move (in generation order) after
// which every legal black reply either takes b back without repeating a position of the line,
// or fills b's vacated square with another unit and leaves Black no figure move that escapes
// a quick mate. Black without a reply also qualifies; a reply after which White can no longer
// mate does not. Writes it to out and answers 1, else 0. The board-stack slots of the
// position's remaining plies and the next lower one are as before the call.
uint8_t FindWhiteMoveForcingReturn(TChessboard* position, TMove* out);
