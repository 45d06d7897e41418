// Pin tests of the position tests by square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The square shares a line with the black king, nothing stands between them, and the first
// piece beyond it is a white rook or queen (file or rank) or bishop or queen (diagonal). The
// piece on the square is not examined. Reads only the board and the black king's square.
bool IsPinnedAgainstBlackKingAtSquare(const TChessboard* position, int square);
