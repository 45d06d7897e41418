// Black's play measured by its legal moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black's legal moves, leaving out the checks after which White takes the checker: an unpinned
// white piece attacks it after the move, or the white king stands next to it and no black man
// defends it. A double check is left out only when it lands next to the white king undefended.
// 1 when White is to move and in check. The record is unchanged on return.
uint8_t CountBlackMovesExceptLosingChecks(TChessboard* position);
