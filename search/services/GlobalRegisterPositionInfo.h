// The status-line text of an edited position: its white and black men and, when a register
// holds the position, its value.
#pragma once
#include <string>

#include "board/Chessboard.h"

// "W+B" (men of each colour, kings included), followed by "  DB: #n" or "  DB: No checkmate
// in this position" when a global register gives the position's value. Validates the
// position (recomputing its counters) and sets or clears its global-register probe flag by
// whether a register was found; positions of more than five units look only for a custom
// register. Shows "Reading precalculated data..." while a register may load.
std::string PositionInfoFromGlobalRegister(TChessboard* position);
