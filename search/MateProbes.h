// Short mate searches that the chess rules call.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/FixedDepthSolvers.h"

// A short probe over White's moves and Black's replies after a black move.
bool ProbeShortMateAfterBlackMove(TChessboard* position, TMove* moveList);
// White to move: mate in one, then in two (never more plies than the position has).
bool LookForQuickerMate(TChessboard* position, int capPlies);
