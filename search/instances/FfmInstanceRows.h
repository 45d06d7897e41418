// The one list of the forced-mate node instances. Each row is (HeuristicsStage,
// VerifyHeuristics, bLog, bUseTempRegister, bCapAfterQueenMove, m_shLookForQuickerMateDepth):
// the full grid of 10 stages x 3 VerifyHeuristics x 2 x 2 x 2 x 3 depths, and the six stage-2
// rows of the negative depths. The list yields the explicit instantiations (one unit per
// stage and VerifyHeuristics value), the extern template declarations below, the dispatch
// table and the compile-time checks.
#pragma once
#include <array>
#include <cstddef>

#include "search/nodes/FindForcedMateNode.h"

#define TAVREL_FFM_DEPTHS(X, s, v, l, t, c) X(s, v, l, t, c, 9) X(s, v, l, t, c, 11) X(s, v, l, t, c, 32767)
#define TAVREL_FFM_CAPS(X, s, v, l, t) TAVREL_FFM_DEPTHS(X, s, v, l, t, 1) TAVREL_FFM_DEPTHS(X, s, v, l, t, 0)
#define TAVREL_FFM_REGS(X, s, v, l) TAVREL_FFM_CAPS(X, s, v, l, 1) TAVREL_FFM_CAPS(X, s, v, l, 0)
// The rows of one stage and VerifyHeuristics value (24; 26 for stage 2).
#define TAVREL_FFM_UNIT_GRID(X, s, v) TAVREL_FFM_REGS(X, s, v, 1) TAVREL_FFM_REGS(X, s, v, 0)
#define TAVREL_FFM_UNIT_NEGATIVE(X, v) X(2, v, 0, 1, 0, -11) X(2, v, 0, 1, 0, -32767)
#define TAVREL_FFM_STAGE(X, s) TAVREL_FFM_UNIT_GRID(X, s, 255) TAVREL_FFM_UNIT_GRID(X, s, 0) TAVREL_FFM_UNIT_GRID(X, s, 1)
#define TAVREL_FFM_ROWS(X)                                                                                          \
  TAVREL_FFM_STAGE(X, 0) TAVREL_FFM_STAGE(X, 1) TAVREL_FFM_STAGE(X, 2) TAVREL_FFM_STAGE(X, 3) TAVREL_FFM_STAGE(X, 4) \
  TAVREL_FFM_STAGE(X, 5) TAVREL_FFM_STAGE(X, 6) TAVREL_FFM_STAGE(X, 7) TAVREL_FFM_STAGE(X, 8) TAVREL_FFM_STAGE(X, 9) \
  TAVREL_FFM_UNIT_NEGATIVE(X, 255) TAVREL_FFM_UNIT_NEGATIVE(X, 0) TAVREL_FFM_UNIT_NEGATIVE(X, 1)

#define TAVREL_FFM_PARAMS(s, v, l, t, c, q) \
  TFfmParams { s, v, l, t, c, static_cast<int16_t>(q) }

#define TAVREL_FFM_EXTERN(s, v, l, t, c, q) \
  extern template uint8_t FindForcedMateNode<TAVREL_FFM_PARAMS(s, v, l, t, c, q)>(TChessboard*, uint16_t);
#define TAVREL_FFM_INSTANTIATE(s, v, l, t, c, q) \
  template uint8_t FindForcedMateNode<TAVREL_FFM_PARAMS(s, v, l, t, c, q)>(TChessboard*, uint16_t);

TAVREL_FFM_ROWS(TAVREL_FFM_EXTERN)

namespace ffm {

#define TAVREL_FFM_ROW_VALUE(s, v, l, t, c, q) TAVREL_FFM_PARAMS(s, v, l, t, c, q),
inline constexpr TFfmParams InstanceRows[] = {TAVREL_FFM_ROWS(TAVREL_FFM_ROW_VALUE)};
#undef TAVREL_FFM_ROW_VALUE
inline constexpr size_t InstanceRowCount = sizeof InstanceRows / sizeof InstanceRows[0];

// The quicker-mate depths a dispatcher slot may name, in the order of its tests.
inline constexpr int16_t SlotDepths[] = {9, 11, 32767, -11, -32767};
inline constexpr uint8_t VerifyValues[] = {255, 0, 1};

}  // namespace ffm
