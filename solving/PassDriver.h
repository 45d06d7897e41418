// The one place where the solve driver runs a solving pass: the single-threaded pass driver
// for a problem with one thread, the multithreaded root driver for more.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// One pass of the problem's start position in plies plies. Key moves go to result. The code
// of the pass drivers: 1 key found, 0 none, 127 the selected heuristics lack a required bit,
// -k a proposal of k threads (only when mayProposeThreads).
int32_t RunSolvingPass(TChessboard* start, int32_t plies, TMoveVector* result, bool mayProposeThreads,
                       bool clearRegister);
