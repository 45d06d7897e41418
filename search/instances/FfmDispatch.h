// The dispatch of a level worker to the forced-mate node instance of its context's six
// parameters: one dispatcher per (HeuristicsStage, VerifyHeuristics, bLog), each with its slots
// by (bUseTempRegister, bCapAfterQueenMove, m_shLookForQuickerMateDepth).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/nodes/ForcedMateParams.h"

struct TLevelThreadContext;

// Enters the instance of the context's parameters with the worker position and start 0x7fff.
// Throws std::runtime_error naming the switch when a value has no instance.
uint8_t FindForcedMateLevelDispatch(const TLevelThreadContext& context);
