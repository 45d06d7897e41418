// Gathers the result bytes of a level's workers into the level's result: a mate of any
// worker wins; otherwise the smallest result as a signed byte (252 < 253 < 254 < 255 < 0),
// and after a 253 the largest per-ply word of the workers that gave it.
#pragma once
#include <algorithm>
#include <cstdint>

class TLevelResultFold {
 public:
  // Adds one worker's result and per-ply word; true once a worker mated.
  bool Add(uint8_t result, uint16_t plyValue) {
    const int8_t r = static_cast<int8_t>(result);
    if (r > 0) m_bMate = true;
    if (m_bMate) return true;
    if (result == 253) m_shLargestPlyValue = std::max(m_shLargestPlyValue, plyValue);
    m_nResult = std::min(m_nResult, r);
    return false;
  }
  uint8_t Result() const { return m_bMate ? 1 : static_cast<uint8_t>(m_nResult); }
  // The word the launching node receives after a 253.
  uint16_t LargestPlyValue() const { return m_shLargestPlyValue; }

 private:
  bool m_bMate = false;
  int8_t m_nResult = 0;
  uint16_t m_shLargestPlyValue = 0;
};
