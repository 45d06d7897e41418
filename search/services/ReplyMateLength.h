// How long White's forced mate is after Black's best reply as far as the registers and the quick
// mate tests already know, without a search.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move. limit: the longest mate of interest in plies (0: the position's plies - 1).
// 0 when a reply escapes (or leaves White unable to mate), -1 when some reply stays unknown,
// else the longest known mate length; with no legal reply 1 for a mate, 0 for a stalemate.
int16_t ProbeBlackRepliesMateLength(TChessboard* position, uint16_t limit);
