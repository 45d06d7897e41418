#include "search/predicates/PawnRuns.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "search/predicates/CaptureTests.h"
#include "search/PositionProbes.h"
#include "search/predicates/LinesAndPins.h"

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

bool CanWhitePawnReachEighthRankSafely(TChessboard* p, int file, int rank) {
  const uint8_t s = SquareOf(file, rank);
  if (p->m_aBoard[s] != WP || rank < 5 || rank > 6) return false;
  auto safe = [&](int q) { return !CanBlackCaptureOnWithout(p, FileOf(q), RankOf(q), s); };
  auto free = [&](int to) { return IsMoveFreeOfPin(p, true, s, static_cast<uint8_t>(to)); };
  const int ahead = s + 8;
  if (rank == 6) {
    if (p->m_aBoard[ahead] == Empty && free(ahead) && safe(ahead)) return true;
    if (file > 0 && IsBlackPiece(p->m_aBoard[ahead - 1]) && free(ahead - 1) && safe(ahead - 1)) return true;
    if (file < 7 && IsBlackPiece(p->m_aBoard[ahead + 1])) {
      if (!free(ahead + 1)) return false;
      if (safe(ahead + 1)) return true;
    }
    return false;
  }
  if (p->m_aBoard[ahead] == Empty && p->m_aBoard[ahead + 8] == Empty && free(ahead) && safe(ahead) && safe(ahead + 8)) return true;
  for (const int side : {-1, 1}) {
    if (file + side < 0 || file + side > 7) continue;
    const int t = ahead + side;
    if (IsBlackPiece(p->m_aBoard[t]) && free(t) && p->m_aBoard[t + 8] == Empty && safe(t) && safe(t + 8)) return true;
  }
  return false;
}
