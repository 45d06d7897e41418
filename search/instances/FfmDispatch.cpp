#include "search/instances/FfmDispatch.h"

#include <stdexcept>

#include "search/control/LevelLauncher.h"
#include "search/instances/FfmInstanceRows.h"

namespace ffm {

namespace {

constexpr bool HasRow(const TFfmParams& p) {
  for (const TFfmParams& row : InstanceRows)
    if (row == p) return true;
  return false;
}
// Slots of the 60 dispatchers: 12 each, and -11 / -32767 on the branch (bUseTempRegister on,
// bCapAfterQueenMove off) of the three stage-2 dispatchers without log.
constexpr bool IsDispatchSlot(const TFfmParams& p) {
  if (p.HeuristicsStage > 9 || p.bLog > 1 || p.bUseTempRegister > 1 || p.bCapAfterQueenMove > 1) return false;
  if (p.VerifyHeuristics != 255 && p.VerifyHeuristics > 1) return false;
  const int16_t q = p.m_shLookForQuickerMateDepth;
  if (q == 9 || q == 11 || q == 32767) return true;
  return (q == -11 || q == -32767) && p.HeuristicsStage == 2 && !p.bLog && p.bUseTempRegister && !p.bCapAfterQueenMove;
}
constexpr bool RowsAreDistinct() {
  for (size_t i = 0; i < InstanceRowCount; ++i)
    for (size_t j = i + 1; j < InstanceRowCount; ++j)
      if (InstanceRows[i] == InstanceRows[j]) return false;
  return true;
}
constexpr bool EverySlotFilled() {
  size_t slots = 0;
  for (uint8_t s = 0; s < 10; ++s)
    for (uint8_t v : VerifyValues)
      for (uint8_t l = 0; l < 2; ++l)
        for (uint8_t t = 0; t < 2; ++t)
          for (uint8_t c = 0; c < 2; ++c)
            for (int16_t q : SlotDepths) {
              const TFfmParams p{s, v, l, t, c, q};
              if (!IsDispatchSlot(p)) continue;
              ++slots;
              if (!HasRow(p)) return false;
            }
  return slots == InstanceRowCount;
}

static_assert(InstanceRowCount == 726, "726 node instances");
static_assert(RowsAreDistinct(), "no instance row twice");
static_assert(EverySlotFilled(), "every dispatcher slot has its instance and every instance its slot");


using TNodeEntry = uint8_t (*)(TChessboard*, uint16_t);

struct TRowEntry {
  TFfmParams params;
  TNodeEntry entry;
};

#define TAVREL_FFM_ROW_ENTRY(s, v, l, t, c, q) \
  TRowEntry{TAVREL_FFM_PARAMS(s, v, l, t, c, q), &FindForcedMateNode<TAVREL_FFM_PARAMS(s, v, l, t, c, q)>},
constexpr TRowEntry RowEntries[] = {TAVREL_FFM_ROWS(TAVREL_FFM_ROW_ENTRY)};
#undef TAVREL_FFM_ROW_ENTRY
static_assert(sizeof RowEntries / sizeof RowEntries[0] == InstanceRowCount);

constexpr int VerifyIndex(uint8_t v) { return v == 255 ? 0 : v == 0 ? 1 : v == 1 ? 2 : -1; }
constexpr int DepthIndex(int16_t q) {
  for (int i = 0; i < 5; ++i)
    if (SlotDepths[i] == q) return i;
  return -1;
}
constexpr int SlotIndex(int s, int v, int l, int t, int c, int d) { return ((((s * 3 + v) * 2 + l) * 2 + t) * 2 + c) * 5 + d; }
constexpr int SlotCount = 10 * 3 * 2 * 2 * 2 * 5;

struct TTable {
  TNodeEntry slots[SlotCount] = {};
};
constexpr TTable MakeTable() {
  TTable table;
  for (const TRowEntry& row : RowEntries) {
    const TFfmParams& p = row.params;
    table.slots[SlotIndex(p.HeuristicsStage, VerifyIndex(p.VerifyHeuristics), p.bLog, p.bUseTempRegister,
                          p.bCapAfterQueenMove, DepthIndex(p.m_shLookForQuickerMateDepth))] = row.entry;
  }
  return table;
}
constexpr TTable DispatchTable = MakeTable();

}  // namespace

TNodeEntry DispatchEntry(const TFfmParams& p) {
  if (p.HeuristicsStage > 9)
    throw std::runtime_error("Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for bAllowExceptions");
  const int v = VerifyIndex(p.VerifyHeuristics);
  if (v < 0)
    throw std::runtime_error("Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for VerifyHeuristics");
  const int d = DepthIndex(p.m_shLookForQuickerMateDepth);
  TNodeEntry entry = d < 0 ? nullptr
                           : DispatchTable.slots[SlotIndex(p.HeuristicsStage, v, p.bLog != 0, p.bUseTempRegister != 0,
                                                           p.bCapAfterQueenMove != 0, d)];
  if (!entry)
    throw std::runtime_error(
        "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for m_shLookForQuickerMateDepth");
  return entry;
}

}  // namespace ffm

uint8_t FindForcedMateLevelDispatch(const TLevelThreadContext& context) {
  return ffm::DispatchEntry(context.m_Params)(context.m_pPosition, LevelWorkerStart);
}
