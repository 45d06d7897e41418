#include "search/predicates/PawnRuns.h"

#include <algorithm>
#include <cstdlib>

#include "search/PositionProbes.h"

bool IsSomeWhitePawnUnstoppable(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (!c[CntWhitePawns]) return false;
  if (CanWhitePawnPromote(p)) return true;
  if (c[CntBlackKnights] || c[CntBlackBishops] || c[CntBlackRooks] || c[CntBlackQueens]) return false;
  const int bk = p->BlackKingSquare();
  for (int s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s), r = RankOf(s);
    const bool outside = bk == NoSquare || RankOf(bk) < r || std::abs(FileOf(bk) - f) > 7 - r;
    if (!outside) continue;
    bool blocked = false;
    for (int rr = r + 1; rr <= 7 && !blocked; ++rr)
      for (int ff = std::max(0, f - 1); ff <= std::min(7, f + 1) && !blocked; ++ff) blocked = IsBlackPiece(p->At(ff, rr));
    if (!blocked) return true;
  }
  return false;
}

namespace {

uint8_t CountInBox(const TChessboard* p, int d, PieceCode pawn, bool widen) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return 0;
  const int f0 = std::max(0, FileOf(bk) - (d + 1)), f1 = std::min(7, FileOf(bk) + d + 1);
  int r0 = std::max(0, RankOf(bk) - (d + 1));
  const int r1 = std::min(7, RankOf(bk) + d + 1);
  if (widen && r0 == 2) r0 = 1;
  uint8_t n = 0;
  for (int r = r0; r <= r1; ++r)
    for (int f = f0; f <= f1; ++f) n = static_cast<uint8_t>(n + (p->At(f, r) == pawn));
  return n;
}

}  // namespace

uint8_t CountBlackPawnsInBlackKingBox(const TChessboard* p, int d) {
  return p->m_aCounts[CntBlackPawns] ? CountInBox(p, d, BP, false) : 0;
}

uint8_t CountWhitePawnsInBlackKingBox(const TChessboard* p, int d) { return CountInBox(p, d, WP, true); }
