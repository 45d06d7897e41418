// Black to move: can Black take White's only queen or rook with a unit other than the king?
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The square of White's only queen or rook (queens + rooks = 1): the tracked square when the
// tracking is valid and holds it, else the first such square from a1; 255 otherwise.
uint8_t FindLoneWhiteMajorSquare(const TChessboard* position);

// With White owning exactly one queen or rook: true when it neither checks the black king nor
// stands next to it, and an unpinned black unit other than the king attacks it. Relies on the
// piece counters agreeing with the board.
bool CanBlackCaptureLoneWhiteMajor(const TChessboard* position);
