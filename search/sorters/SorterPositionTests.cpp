#include "search/sorters/SorterPositionTests.h"

bool HasBlackPawnPseudoMove(const TChessboard* p) {
  for (int s = 8; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (p->At(f, r - 1) == Empty) return true;
    for (int side = -1; side <= 1; side += 2)
      if (IsOnBoard(f + side, r - 1) && IsWhitePiece(p->At(f + side, r - 1))) return true;
  }
  return false;
}
