// Whether White can make a square attacked by one move of a unit other than the king.
#pragma once

#include "board/Chessboard.h"

// White, to move, has a legal move of a unit other than the king after which (file, rank) is
// attacked by White: by the unit that moved or by a white line piece that the move uncovers.
// A white unit standing on the square is never moved. The position is unchanged.
bool CanWhitePieceMoveToGuardSquare(TChessboard* position, int file, int rank);
