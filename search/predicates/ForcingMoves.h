// White moves that force Black's hand.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: Black has exactly one legal move.
bool HasBlackExactlyOneMove(TChessboard* position);

// Appends behind the caller's first n entries, in generation order (evasions in check, else
// every white man's moves from a1 to h8), the legal white moves not already among those n that
// check, leave Black one move, capture onto a pin line, threaten mate in one (or in two after
// some captures), or, with more than 2 plies left in the child and Black behind in material,
// leave the black king without flights and Black without a safe reply. Each trial uses the
// child slot; the position is unchanged. Returns the new count.
uint8_t AppendForcingWhiteMoves(TChessboard* position, uint8_t n, TMove* list);
