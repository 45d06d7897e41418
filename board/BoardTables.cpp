#include "board/BoardTables.h"

#include <array>

namespace {

constexpr std::array<uint8_t, 64> BuildRing() {
  std::array<uint8_t, 64> t{};
  for (int s = 0; s < 64; ++s) {
    const int f = s & 7, r = s >> 3;
    int d = f;
    if (7 - f < d) d = 7 - f;
    if (r < d) d = r;
    if (7 - r < d) d = 7 - r;
    t[s] = static_cast<uint8_t>(d);
  }
  return t;
}

constexpr std::array<TKnightOffsets, 64> BuildKnights() {
  std::array<TKnightOffsets, 64> t{};
  constexpr int offs[8] = {-17, -15, -10, -6, 6, 10, 15, 17};
  for (int s = 0; s < 64; ++s) {
    const int f = s & 7, r = s >> 3;
    int n = 0;
    for (int o : offs) {
      const int to = s + o;
      if (to < 0 || to > 63) continue;
      const int df = (to & 7) - f, dr = (to >> 3) - r;
      if (df * df + dr * dr != 5) continue;
      t[s].m_aOffsets[n++] = static_cast<int8_t>(o);
    }
    t[s].m_nCount = static_cast<uint8_t>(n);
    for (int i = n; i < 8; ++i) t[s].m_aOffsets[i] = t[s].m_aOffsets[n - 1];
  }
  return t;
}

constexpr auto kRing = BuildRing();
constexpr auto kKnights = BuildKnights();

}  // namespace

#define EXPAND8(a, i) a[i], a[i + 1], a[i + 2], a[i + 3], a[i + 4], a[i + 5], a[i + 6], a[i + 7]
const uint8_t SquareRingTable[64] = {EXPAND8(kRing, 0),  EXPAND8(kRing, 8),  EXPAND8(kRing, 16), EXPAND8(kRing, 24),
                                     EXPAND8(kRing, 32), EXPAND8(kRing, 40), EXPAND8(kRing, 48), EXPAND8(kRing, 56)};
const TKnightOffsets KnightOffsetTable[64] = {EXPAND8(kKnights, 0),  EXPAND8(kKnights, 8),  EXPAND8(kKnights, 16),
                                              EXPAND8(kKnights, 24), EXPAND8(kKnights, 32), EXPAND8(kKnights, 40),
                                              EXPAND8(kKnights, 48), EXPAND8(kKnights, 56)};
#undef EXPAND8

const uint8_t LineRingTable[8] = {0, 1, 2, 3, 3, 2, 1, 0};

const uint8_t PieceValueTable[32] = {
    0, 10, 1, 0, 3, 0, 0, 0,  // empty, king, pawn, -, bishop
    5, 0, 0, 0, 9, 0, 0, 0,   // rook, queen
    3, 0, 0, 0, 0, 0, 0, 0,   // knight
    0, 0, 0, 0, 0, 0, 0, 0,
};
