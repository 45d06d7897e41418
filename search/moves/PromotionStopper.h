// Whether a white man deals with a black pawn about to promote.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A black pawn on the second rank with its promotion square empty: the white man on square can
// take on that square with the pawn lifted, and Black does not defend the square then.
bool DoesWhiteManStopBlackPromotion(TChessboard* position, uint8_t square);
