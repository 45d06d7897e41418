// Four process-wide slots that publish the key moves found so far in an all-solutions run,
// so that search threads can leave a first move that is already known to mate.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/Chessboard.h"

constexpr int FoundMoveSlotCount = 4;
constexpr int FoundMoveSlotMoves = 255;

// One slot: the next write index, the count of published moves (readers trust only the count,
// read with acquire), then the moves.
struct alignas(64) TFoundMoveSlot {
  std::atomic<uint8_t> m_nIndex{0};
  std::atomic<uint8_t> m_nCount{0};
  uint8_t m_aPad[2] = {};
  TMove m_aMoves[FoundMoveSlotMoves] = {};

  // Whether the first count published moves hold one with these squares and promotion.
  bool Contains(const TMove& move) const;
  // Publishes a move (the caller serialises the writers). False when the slot is full.
  bool Publish(const TMove& move);
};
static_assert(sizeof(TFoundMoveSlot) == 1024);

// Claims a free slot for the lifetime of the holder and stores it in *target (null when all
// four are taken: the run then goes on without the early stop of known first moves).
class TFoundMoveSlotHolder {
 public:
  TFoundMoveSlotHolder() = default;
  ~TFoundMoveSlotHolder() { Release(); }
  TFoundMoveSlotHolder(const TFoundMoveSlotHolder&) = delete;
  TFoundMoveSlotHolder& operator=(const TFoundMoveSlotHolder&) = delete;

  TFoundMoveSlot* Acquire(std::atomic<TFoundMoveSlot*>* target);
  void Release();
  TFoundMoveSlot* Slot() const { return m_pSlot; }

 private:
  TFoundMoveSlot* m_pSlot = nullptr;
  std::atomic<TFoundMoveSlot*>* m_pTarget = nullptr;
};

// Slots in use now.
uint64_t FoundMoveSlotsInUse();
