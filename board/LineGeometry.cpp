#include "board/LineGeometry.h"

#include <cstdlib>

#include "board/BoardTables.h"
#include "board/Chessboard.h"

bool IsSquareBetween(uint8_t a, uint8_t b, uint8_t c) {
  if (a > 63 || b > 63 || c > 63 || b == c) return false;
  const int fa = FileOf(a), ra = RankOf(a), fb = FileOf(b), rb = RankOf(b), fc = FileOf(c), rc = RankOf(c);
  const auto strictlyInside = [](int v, int x, int y) { return (x < v && v < y) || (y < v && v < x); };
  if (rb == rc) return ra == rb && strictlyInside(fa, fb, fc);
  if (fb == fc) return fa == fb && strictlyInside(ra, rb, rc);
  if (std::abs(fb - fc) != std::abs(rb - rc)) return false;
  return std::abs(fa - fb) == std::abs(ra - rb) && std::abs(fa - fc) == std::abs(ra - rc) && strictlyInside(fa, fb, fc);
}

uint8_t GetCommonNeighbourSquares(uint8_t a, uint8_t b, TSquareSet* set) {
  ClearSquareSet(set);
  if (a > 63 || b > 63) return 0;
  const int fa = FileOf(a), ra = RankOf(a), fb = FileOf(b), rb = RankOf(b);
  const int df = std::abs(fa - fb), dr = std::abs(ra - rb);
  const int mf = (fa + fb) / 2, mr = (ra + rb) / 2;
  const auto add = [set](int f, int r) {
    if (IsOnBoard(f, r)) AddSquareToSet(set, SquareOf(f, r));
  };
  if (df == 2 && dr == 2) {
    add(mf, mr);
  } else if (df == 2 && dr == 1) {
    add(mf, ra), add(mf, rb);
  } else if (df == 2 && dr == 0) {
    add(mf, ra + 1), add(mf, ra), add(mf, ra - 1);
  } else if (df == 1 && dr == 2) {
    add(fa, mr), add(fb, mr);
  } else if (df == 0 && dr == 2) {
    add(fa - 1, mr), add(fa, mr), add(fa + 1, mr);
  } else {
    for (int s = 0; s < 64; ++s)
      if (s != a && s != b && KingDistance(s, a) == 1 && KingDistance(s, b) == 1) AddSquareToSet(set, static_cast<uint8_t>(s));
  }
  return set->m_nCount;
}
