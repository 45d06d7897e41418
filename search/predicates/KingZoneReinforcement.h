// Whether White can bring more force against the black king's surroundings.
#pragma once

#include "board/Chessboard.h"

// The white man on move.from is the only man between a white line piece and the black king's
// surroundings: a rook or queen on its file (rank) with the man alone between it and the black
// king's rank (file), or a diagonal mover whose diagonal beyond the man runs over empty squares
// to a square next to the black king. The rest of the move is not used.
bool DoesWhiteManMaskSliderNearBlackKing(const TChessboard* position, const TMove& move);
