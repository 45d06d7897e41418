#include "search/predicates/BlackPawnCaptures.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "problems/WorkArea.h"

namespace {

bool IsBlackPawn(PieceCode c) { return IsBlackPiece(c) && KindOf(c) == KindPawn; }

// The capture from s toward the side holds a white man accepted by take and the pin allows it.
template <typename Take>
bool Captures(const TChessboard* p, uint8_t s, int side, Take take) {
  const int f = FileOf(s) + side, r = RankOf(s) - 1;
  if (!IsOnBoard(f, r)) return false;
  const uint8_t t = static_cast<uint8_t>(SquareOf(f, r));
  return take(p->m_aBoard[t]) && !IsBlackPiecePinnedOffLine(p, s, t);
}

// The knight on n is the only white attacker of (f, r) (x-ray and pinned attackers counted).
bool SoleGuard(const TChessboard* p, uint8_t n, int f, int r) {
  if (!IsOnBoard(f, r)) return false;
  uint8_t list[AttackerListCapacity];
  return ListWhiteAttackersWithXRays(p, f, r, list) == 1 && (list[0] & AttackerSquareMask) == n;
}

bool KnightPasses(const TChessboard* p, uint8_t n, uint8_t k) {
  const int f = FileOf(n), r = RankOf(n), kf = FileOf(k), kr = RankOf(k);
  const int sx = Sign(kf - f), sy = Sign(kr - r);
  const int dx = std::abs(kf - f), dy = std::abs(kr - r);
  if (KingDistance(n, k) > 3 || (dx == 3 && dy == 3)) return false;
  if (f == kf) {
    const int r2 = r + 2 * sy;
    if (r2 < 0 || r2 > 7) return false;
    if (f > 0 && SoleGuard(p, n, f - 1, r2)) return true;
    return SoleGuard(p, n, f + 1, r2);
  }
  if (r == kr) {
    const int f2 = f + 2 * sx;
    if (f2 < 0 || f2 > 7) return false;
    if (r > 0 && SoleGuard(p, n, f2, r - 1)) return true;
    return SoleGuard(p, n, f2, r + 1);
  }
  if (KingDistance(n, k) == 3) return dx == 3 ? SoleGuard(p, n, f + 2 * sx, r + sy) : SoleGuard(p, n, f + sx, r + 2 * sy);
  if (SoleGuard(p, n, f + sx, r + 2 * sy)) return true;
  return SoleGuard(p, n, f + 2 * sx, r + sy);
}

}  // namespace

bool CanBlackPawnCaptureOnDiagonal(const TChessboard* p, uint8_t s) {
  if (s >= 64 || RankOf(s) == 0) return false;
  auto figure = [](PieceCode c) { return IsWhitePiece(c) && c != WK; };
  return Captures(p, s, -1, figure) || Captures(p, s, 1, figure);
}

bool CanBlackPawnCaptureWhiteFigure(const TChessboard* p) {
  if (!p->m_aCounts[CntBlackPawns]) return false;
  auto white = [](PieceCode c) { return IsWhitePiece(c); };
  for (uint8_t s = 8; s < 64; ++s)
    if (IsBlackPawn(p->m_aBoard[s]) && (Captures(p, s, -1, white) || Captures(p, s, 1, white))) return true;
  return false;
}

bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  if (!p->m_aCounts[CntWhiteKnights] || k == NoSquare) return true;
  uint8_t knights[64];
  int n = 0;
  if (p->m_aTracked[TrkValid] && p->m_aCounts[CntWhiteKnights] <= 2) {
    for (int slot : {TrkKnight1, TrkKnight2})
      if (n < p->m_aCounts[CntWhiteKnights] && p->m_aTracked[slot] < 64) knights[n++] = p->m_aTracked[slot];
  } else {
    // More knights than tracked slots (or no tracked squares): every knight on the board.
    for (uint8_t s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == WN) knights[n++] = s;
  }
  for (int i = 0; i < n; ++i)
    if (p->m_aBoard[knights[i]] != WN || !KnightPasses(p, knights[i], k)) return false;
  return true;
}

bool IsRecordedBlackFigureReleasableByPawn(const TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_nUnblockGuardCount == 0 || p->m_aCounts[CntBlackPawns] == 0) return false;
  for (int i = 0; i < wa->m_nRecordedBlackFigureCount && i < 16; ++i) {
    const uint8_t fig = wa->m_aRecordedBlackFigures[i];
    if (fig >= 64) continue;
    const PieceCode code = p->m_aBoard[fig];
    if (code != BB && code != BR && code != BQ && code != BN) continue;
    for (uint8_t s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != BP) continue;
      const int df = std::abs(FileOf(s) - FileOf(fig)), dr = std::abs(RankOf(s) - RankOf(fig));
      bool frees = false;
      switch (code) {
        case BN: frees = df * dr == 2; break;
        case BB: frees = df == 1 && dr == 1; break;
        case BR: frees = df + dr == 1; break;
        default: frees = std::max(df, dr) == 1; break;
      }
      if (frees && CanBlackPawnMove(p, s)) return true;
    }
  }
  return false;
}
