// Do Black's pawns hold the centre?
#pragma once

#include "board/Chessboard.h"

// Free black pawns attack d5, e5, e4 and d4, or three of them and at least two of c4, c5, f4
// and f5. A pawn pinned against its king counts only along its pin line.
bool DoBlackPawnsControlCentre(const TChessboard* position);
