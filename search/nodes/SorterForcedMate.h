// The forced-mate node family of the white-move sorter's sub-searches, outside the dispatch of
// the multithreading levels. Its stage-3 member retries a black reply that the stage-2 member's
// search did not mate, and searches everything below it itself.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/nodes/ForcedMateParams.h"

// Stage 3, VerifyHeuristics 1, no log, no cap, quicker-mate depth 7. It never launches a level,
// looks the register up only after a restart, stores mates and never a no-mate.
inline constexpr TFfmParams SorterStage3Node{3, 1, 0, 0, 0, 7};

// 1 when White forces mate within 2 * start - 1 plies (and the plies left); 0 otherwise.
uint8_t FindForcedMateNodeForSorterStage3(TChessboard* position, uint16_t start);
