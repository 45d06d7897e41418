// The six compile-time parameters of a forced-mate node instance. The same values travel at
// run time in a level worker's context, so that a worker re-enters the instance of its level.
#pragma once
#include <cstdint>

struct TFfmParams {
  uint8_t HeuristicsStage = 0;      // 0 to 9
  uint8_t VerifyHeuristics = 255;   // 255 (-1), 0 or 1
  uint8_t bLog = 0;
  uint8_t bUseTempRegister = 1;
  uint8_t bCapAfterQueenMove = 0;
  int16_t m_shLookForQuickerMateDepth = 9;

  constexpr bool operator==(const TFfmParams&) const = default;
};

// Start values of the node: a level worker's entry, a root-worker entry's.
constexpr uint16_t LevelWorkerStart = 0x7fff;
constexpr uint16_t RootEntryStart = 0x7ffe;
