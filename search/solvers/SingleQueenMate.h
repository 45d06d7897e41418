// The search of the single-queen-mate heuristic: White mates with its single queen, driving the
// black king towards up to four target squares. Results: 1 mate, 0 no mate, 255 doubtful.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The entry node: at the task's root it tries the root moves of its worker (index modulo the
// root thread count) and appends every mating one to the work area's found moves.
uint8_t FindSingleQueenMate(TChessboard* position);
// The white node below the entry; stores its verdict.
uint8_t FindSingleQueenMateWhiteNode(TChessboard* position);
