// Short mate searches that the chess rules call. Their bodies are plain enumerations
// until the search core provides them (search/pending.cpp).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: White forces mate within three plies.
bool IsMateInTwo(TChessboard* position);
// A short probe over White's moves and Black's replies after a black move.
bool ProbeShortMateAfterBlackMove(TChessboard* position, TMove* moveList);
// White to move: mate in one, then in two (never more plies than the position has).
bool LookForQuickerMate(TChessboard* position, int capPlies);
