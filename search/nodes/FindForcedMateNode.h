// The forced-mate white node: does White force mate from the position within 2 * start - 1
// plies? One template over the six parameters of TFfmParams; its instances are the rows of
// search/instances/FfmInstanceRows.h, built in the instance units. Result 1 is a proof; 0 says
// none was found (under the stage's candidate lists in a pass with SH_FINDFORCEDMATE, or after
// a stop or an abort). May throw TUnwindToPly.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/nodes/ForcedMateParams.h"

// Sorter: the member of the white-move sorter's sub-searches (never hands its list to a level,
// looks the register up only after a restart, stores mates but never a no-mate).
template <TFfmParams P, bool Sorter = false>
uint8_t FindForcedMateNode(TChessboard* position, uint16_t start);

// The instance that searches the replies of P's node (a negative quicker-mate depth recurses
// into the instance of its absolute value), the stage-3 sibling of stages 0 to 2 and the
// stage-2 sibling of stages 7 to 9.
constexpr TFfmParams RecursionOf(TFfmParams p) {
  if (p.m_shLookForQuickerMateDepth < 0) p.m_shLookForQuickerMateDepth = static_cast<int16_t>(-p.m_shLookForQuickerMateDepth);
  return p;
}
constexpr TFfmParams Stage3SiblingOf(TFfmParams p) {
  p = RecursionOf(p);
  p.HeuristicsStage = 3;
  return p;
}
constexpr TFfmParams FallbackSiblingOf(TFfmParams p) {
  p.HeuristicsStage = 2;
  p.bLog = 0;
  p.bCapAfterQueenMove = 0;
  return p;
}
