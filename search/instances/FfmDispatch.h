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

namespace ffm {
// The instance a worker with these parameters enters (bLog, bUseTempRegister and
// bCapAfterQueenMove count as on when non-zero); throws as the dispatch does.
uint8_t (*DispatchEntry(const TFfmParams& params))(TChessboard*, uint16_t);
}  // namespace ffm
