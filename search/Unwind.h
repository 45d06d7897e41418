// The record thrown to unwind a search to the node with a given number of remaining plies.
#pragma once
#include <cstdint>

struct TUnwindToPly {
  int16_t m_shTarget = -1;   // remaining plies of the node at which the unwinding stops
  uint8_t m_nCode = 254;     // result carried with it; 254 none
};

inline TUnwindToPly* MakeUnwindToPly(TUnwindToPly* record, const int16_t& target, const uint8_t& code) {
  record->m_shTarget = target;
  record->m_nCode = code;
  return record;
}
