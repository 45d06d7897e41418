// White's moves that mate at once or after which every black reply is mated within a bound,
// the global register answering for the positions it covers; and the surrounding double check
// of the heuristics selection.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move. With a list: every mating move appended, their number in *count, the first
// in *out (else *out unchanged). Without a list: the first mating move in *out, or the empty
// move. plies 0: the remaining plies. Nothing is found under roots of 9 plies or less, with 2
// plies or less outside a quicker-mate look, or when the board does not identify the position.
TMove* FindMatingMovesWithGlobalRegister(TChessboard* position, TMove* out, TMove* list, uint8_t* count, uint16_t plies);

// White to move: the front unit of a battery aimed at the black king gives a double check
// after which the black king has at most two flights, and at most two after each of its steps.
bool HasSurroundingDoubleCheck(TChessboard* position, int unused);

// White wins at least `threshold` material (accumulated gain `gain` so far) within `depth`
// plies against every defence, in a position the work area's filter accepts, or mates. With
// `depth` odd White is to move. `edgeLimit` (255 none) bounds the black king's edge distance.
bool SearchMaterialGain(TChessboard* position, int depth, int16_t threshold, int16_t gain, uint8_t edgeLimit);
