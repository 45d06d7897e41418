// The heuristics fallback of the root-worker entries of stages 7 to 9 under the automatic
// (negative) quicker-mate depth: two plies after White took an unpromoted black queen, with
// the fallback on, a stage-2 search of the position without quicker-mate probes.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/nodes/ForcedMateParams.h"

// The node of that search: stage 2, VerifyHeuristics -1, no log, the register, no cap, depth
// -11. It is entered with start 0x7fff; its children are depth-11 nodes with start 0x7ffe.
inline constexpr TFfmParams HeuristicsFallbackNode{2, 255, 0, 1, 0, -11};
inline constexpr uint16_t HeuristicsFallbackStart = 0x7fff;

// 1 when the fallback is due and its search proves mate; 0 otherwise (the entry goes on).
uint8_t TryHeuristicsFallback(TChessboard* position);
