// The global-register probe of a position whose black pawns can no longer matter.
#pragma once

#include "board/Chessboard.h"

// White has no pawn and a bishop, rook or queen; Black's harmless pawns are taken off the
// board and the global register shows no mate of the reduced position within the remaining
// plies plus two. Changes the position (pawns removed, counters lowered): the caller keeps a
// copy and puts it back.
bool IsNoMateProvenWithoutBlackPawns(TChessboard* position);
