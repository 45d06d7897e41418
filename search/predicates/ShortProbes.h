// Short recursive probes of the search nodes.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black survives White's checking attack for n plies: White's quiet moves are searched on, its
// checks count as refuted only when Black can take the checking man (or the king steps next to
// an undefended checker); a stalemate counts as surviving.
bool CanBlackSurviveCheckingAttack(TChessboard* position, uint8_t plies);
