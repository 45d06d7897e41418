// Discovered attacks of a white move, judged on the unchanged position (the check tests of a
// move, DoesWhiteMoveGiveCheck and DoesBlackPromotionGiveCheck, live with the search services
// and the single-move checks).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white slider whose line onto target the man leaving move.from opens (an en-passant
// capture also opens the captured pawn's square); 255 when none. Where the man goes is not
// looked at. The target on the origin: 255.
uint8_t FindWhiteDiscoveringSlider(const TChessboard* position, const TMove& move, uint8_t target);
bool DoesWhiteMoveDiscoverAttack(const TChessboard* position, const TMove& move, uint8_t target);
// The first listed square (entries 64..127, low six bits the square) on a diagonal with the king
// of the colour of its man: the first man behind it, seen from that king, is a white bishop.
bool IsWhiteBishopBehindMarkedSquare(const TChessboard* position, const uint8_t* list, int length);
