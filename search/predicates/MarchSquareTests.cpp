#include "search/predicates/MarchSquareTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/SquareSets.h"

namespace {

bool CanAdvance(const TChessboard* p, int file, int rank) {
  for (int r = rank - 1; r >= 0; --r) {
    const PieceCode c = p->At(file, r);
    if (c == BP) continue;
    return c == Empty || c == WK;
  }
  return false;
}

int KingDistance(uint8_t a, uint8_t b) {
  return std::max(std::abs(FileOf(a) - FileOf(b)), std::abs(RankOf(a) - RankOf(b)));
}

}  // namespace

bool CollectAdvancingBlackPawns(const TChessboard* p, uint8_t count, const uint8_t* squares, const uint8_t* flags,
                                TSquareSet* out) {
  for (int i = 0; i < count; ++i) {
    const uint8_t s = squares[i];
    if (s >= 64 || !flags[s] || p->m_aBoard[s] != BP) continue;
    if (CanAdvance(p, FileOf(s), RankOf(s))) AddSquareToSet(out, s);
    for (int df = -1; df <= 1; ++df) {
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(s) + df, r = RankOf(s) + dr;
        if (!IsOnBoard(f, r)) continue;
        const uint8_t t = static_cast<uint8_t>(SquareOf(f, r));
        if (p->m_aBoard[t] == BP && flags[t] && CanAdvance(p, f, r)) AddSquareToSet(out, t);
      }
    }
  }
  return out->m_nCount != 0;
}

uint8_t FindNearestListedSquare(const TSquareList* list, uint8_t square) {
  uint8_t best = NoSquare;
  int bestDistance = 99;
  for (int i = 0; i < list->m_nCount; ++i) {
    const int d = KingDistance(list->m_aSquares[i], square);
    if (d < bestDistance) {
      best = list->m_aSquares[i];
      bestDistance = d;
    }
  }
  return best;
}
