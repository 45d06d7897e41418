// Whether Black can put a man between two squares that holds there.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// a and b share a rank, file or diagonal. Not in check: for each square strictly between, the
// one black man that can move there (a pawn onto the 1st rank as a queen). In check: Black's
// evasions landing strictly between (king steps onto squares White covers with the king
// lifted and pinned men leaving their pin line are left out). A move holds when White does not
// attack its square afterwards, a black piece defends it, or the black king stands next to it
// and at most one white man (x-rays and pinned men included) attacks it. The record is
// unchanged on return.
bool CanBlackInterposeSafelyBetween(TChessboard* position, uint8_t a, uint8_t b);
