// Static exchange on one square from two attacker lists.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TExchangeLists {
  const PieceCode* m_pBoard;
  uint8_t m_aFirst[35];
  uint8_t m_nFirst;
  uint8_t m_aSecond[35];
  uint8_t m_nSecond;

  // Value of the second side's next capturer (its entry removed), 0 when none may capture.
  uint8_t TakeSecondRecapturer();
  // The first side's net gain from capturing the second side's piece of value on the square.
  uint8_t FirstSideGain(uint8_t value);
};
