// Looks for a quicker mate: the plain mate search on the same position at 1, 3, 5, ... plies up
// to a cap, stopping at the first depth that mates. Every member leaves the position, the work
// area's run records (nesting, cut, slack, start, the repetition mark it borrows) and the
// problem's node count as they were at entry, also when an unwind passes through.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The search run at each depth: FindMateAtDepth in the members; tests pass their own.
using TQuickerMateTrial = uint8_t (*)(TChessboard* position, uint8_t bLookup);

// The shared run: odd depths up to min(cap, remaining plies); with singleStep only the last
// one. True when a trial answered a mate (a positive signed byte) or the pinned-rook pattern
// mated. A mate found under the slack is still within the position's remaining plies.
bool RunQuickerMateLookUp(TChessboard* position, int capPlies, bool singleStep, TQuickerMateTrial trial);

// Members beyond those the search core declares.
bool LookForQuickerMateUpTo10(TChessboard* position);
bool LookForQuickerMateUnbounded(TChessboard* position);
bool LookForQuickerMateSingleStepUpTo5(TChessboard* position);

// The quicker-mate depth (plies) that LookForQuickerMateBySetting deepens to at the position;
// 0 when it runs no trial.
int QuickerMateDepthBySetting(const TChessboard* position);
