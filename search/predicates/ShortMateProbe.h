// The deepening short mate probe of the sorters. Its answers order moves and replies: a
// non-zero result says that the short search found an escape at some depth, 0 that it found
// none (a mate, or lines that ended at the depth unrefuted). Neither is a proof of mate.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: the short mate search at depths first, first + 2, ... up to last (or the
// largest even depth within the remaining plies); the first non-zero result, else 0. At depth
// 6 a mate within three plies ends the deepening with 0. With checkMateInOne set a mate in
// one answers 0 at once.
uint8_t DeepenShortMate(TChessboard* position, uint16_t first, uint16_t last, bool checkMateInOne);
// White to move after a black reply in a long problem: chooses the depth (left in the work
// area) from the plies at the root and left and from recent captures, then deepens to it.
uint8_t ProbeShortMate(TChessboard* position);
// SH_FINDFORCEDMATE is on at a stage beyond "#1".
bool IsFindForcedMateBeyondLevel3(const TChessboard* position);
