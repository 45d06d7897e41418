// A probe of a black check on a child copy and a filter of the position solver's candidate
// lists. The king moves to distance two are search/solvers/ThreePlyProbes.h's, the quick-loss
// probe of Black's replies search/predicates/SolverPredicates.h's.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Keeps (in order) the moves onto a bishop, rook, queen or knight of either colour that reaches
// the black king's zone; the new count.
uint8_t KeepCapturesOfFiguresNearBlackKing(const TChessboard* position, TMove* moves, uint8_t count);
// Black to move, the move from `from` to target: 2 illegal or White then mates in one; 0 no
// check or White can no longer mate; 1 a check with a black slider lined up behind a white man
// on a line from the white king.
uint8_t RateBlackCheckWithLinedUpSlider(TChessboard* position, uint8_t target, uint8_t from);
