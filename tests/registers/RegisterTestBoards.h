// Boards for the register tests: distinct, reproducible from an index.
#pragma once
#include <array>
#include <cstdint>

#include "board/Chessboard.h"

namespace register_test {

using Board = std::array<uint8_t, 64>;

// Kings on e1 and e8; the four bytes of the index on c3, a4, a5 and a6 (the
// register treats squares as plain bytes).
inline Board MakeBoard(uint32_t index) {
  Board b{};
  b[4] = WK;
  b[60] = BK;
  b[18] = static_cast<uint8_t>(index);
  b[24] = static_cast<uint8_t>(index >> 8);
  b[32] = static_cast<uint8_t>(index >> 16);
  b[40] = static_cast<uint8_t>(index >> 24);
  return b;
}

}  // namespace register_test
