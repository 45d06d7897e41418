#include "board/Exchange.h"

#include "board/BoardTables.h"

namespace {

// Index of the cheapest free entry (earliest among equals), -1 when none.
int CheapestEntry(const PieceCode* board, const uint8_t* list, int count) {
  int best = -1, bestValue = 99;
  for (int i = 0; i < count; ++i) {
    if (list[i] >= 64) continue;
    const int v = PieceValue(board[list[i]]);
    if (v < bestValue) {
      bestValue = v;
      best = i;
    }
  }
  return best;
}

// Removes entry index; the x-ray entry behind it becomes direct.
void TakeOut(uint8_t* list, uint8_t& count, int index) {
  if (index + 1 < count) list[index + 1] &= static_cast<uint8_t>(~0x80);
  for (int i = index; i + 1 < count; ++i) list[i] = list[i + 1];
  --count;
}

}  // namespace

uint8_t TExchangeLists::TakeSecondRecapturer() {
  if (m_nSecond > 35) m_nSecond = 35;
  if (m_nFirst > 35) m_nFirst = 35;
  if (m_nSecond == 0) return 0;
  const int i = CheapestEntry(m_pBoard, m_aSecond, m_nSecond);
  if (i < 0) return 0;
  const uint8_t value = PieceValue(m_pBoard[m_aSecond[i]]);
  if (value == 10 && m_nFirst != 0) return 0;
  TakeOut(m_aSecond, m_nSecond, i);
  return value;
}

uint8_t TExchangeLists::FirstSideGain(uint8_t v) {
  if (m_nFirst > 35) m_nFirst = 35;
  if (m_nSecond > 35) m_nSecond = 35;
  if (m_nFirst == 0) return 0;
  if (m_nSecond == 0) return v;
  const int i = CheapestEntry(m_pBoard, m_aFirst, m_nFirst);
  if (i < 0) return 0;
  const int c = PieceValue(m_pBoard[m_aFirst[i]]);
  if (c == 10) return 0;
  TakeOut(m_aFirst, m_nFirst, i);
  int g;
  if (m_nFirst == 0) {
    g = c;
  } else {
    const uint8_t d = TakeSecondRecapturer();
    if (d == 0) {
      g = 0;
    } else {
      g = c - FirstSideGain(d);
      if (g < 0) g = 0;
    }
  }
  const int gain = v - g;
  return static_cast<uint8_t>(gain < 0 ? 0 : gain);
}
