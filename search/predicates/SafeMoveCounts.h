// Counts of White's moves that keep the moved man safe.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White's legal moves after which Black cannot take the moved man (nor the slider a discovered
// check uncovers, when the man itself gives no check); king steps count only when they uncover a
// check. With Black to move Black passes on the child slot first; with Black to move and in check
// no pass exists and the count is 0.
uint8_t CountSafeWhiteMoves(TChessboard* position);
