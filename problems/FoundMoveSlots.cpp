#include "problems/FoundMoveSlots.h"

#include "board/Move.h"

namespace {
TFoundMoveSlot g_aSlots[FoundMoveSlotCount];
std::atomic<uint8_t> g_aTaken[FoundMoveSlotCount];
std::atomic<uint64_t> g_nInUse{0};
}  // namespace

bool TFoundMoveSlot::Contains(const TMove& move) const {
  const uint8_t count = m_nCount.load(std::memory_order_acquire);
  for (uint8_t i = 0; i < count; ++i)
    if (SameMove(m_aMoves[i], move)) return true;
  return false;
}

bool TFoundMoveSlot::Publish(const TMove& move) {
  const uint8_t index = m_nIndex.load(std::memory_order_relaxed);
  if (index >= FoundMoveSlotMoves) return false;
  m_nIndex.store(uint8_t(index + 1), std::memory_order_relaxed);
  m_aMoves[index] = move;
  m_nCount.fetch_add(1, std::memory_order_release);
  return true;
}

TFoundMoveSlot* TFoundMoveSlotHolder::Acquire(std::atomic<TFoundMoveSlot*>* target) {
  Release();
  m_pTarget = target;
  if (g_nInUse.load() < FoundMoveSlotCount) {
    for (int i = 0; i < FoundMoveSlotCount; ++i) {
      if (g_aTaken[i].exchange(1) != 0) continue;
      g_aSlots[i].m_nCount.store(0);
      g_aSlots[i].m_nIndex.store(0);
      ++g_nInUse;
      m_pSlot = &g_aSlots[i];
      break;
    }
  }
  if (m_pTarget) m_pTarget->store(m_pSlot);
  return m_pSlot;
}

void TFoundMoveSlotHolder::Release() {
  if (!m_pSlot) return;
  if (m_pTarget) m_pTarget->store(nullptr);
  g_aTaken[m_pSlot - g_aSlots].store(0);
  --g_nInUse;
  m_pSlot = nullptr;
}

uint64_t FoundMoveSlotsInUse() { return g_nInUse.load(); }
