#include "search/predicates/FixedBlackMen.h"

#include "problems/WorkArea.h"

namespace {

bool IsRecordedBlackFigure(const TChessboard* p, uint8_t square) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return false;
  const int n = wa->m_nRecordedBlackFigureCount < 16 ? wa->m_nRecordedBlackFigureCount : 16;
  for (int i = 0; i < n; ++i)
    if (wa->m_aRecordedBlackFigures[i] == square) return true;
  return false;
}

}  // namespace

bool IsBlackManFixed(const TChessboard* p, uint8_t square) {
  // Each step goes one rank down, so the walk ends at the first rank at the latest.
  for (int s = square; s < 64;) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c)) return false;
    if (IsRecordedBlackFigure(p, static_cast<uint8_t>(s)) || c == BK) return true;
    if (c != BP) return false;
    const int f = FileOf(s), r = RankOf(s);
    if (r == 0) return false;
    for (int side = -1; side <= 1; side += 2)
      if (IsOnBoard(f + side, r - 1) && IsWhitePiece(p->At(f + side, r - 1))) return false;
    s -= 8;
  }
  return false;
}
