#include "search/predicates/PawnMobilityTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/KingZoneMeasures.h"

bool DidLastMoveUnguardPromotionSquare(TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0) return false;
  const uint8_t s = p->m_LastMove.from, t = p->m_LastMove.to;
  if (s >= 64 || t >= 64 || s == t) return false;
  const PieceCode moved = p->m_aBoard[t];
  if (s < 56) {
    const bool applies = moved == BB || moved == BR || moved == BQ || (moved == BN && s > 39) || (moved == BK && s > 47);
    TChessboard* parent = p->m_pParent;
    if (!applies || !parent) return false;
    for (int b = 48; b < 56; ++b) {
      if (p->m_aBoard[b] != WP) continue;
      const int f = FileOf(b);
      const bool capture = (f > 0 && IsBlackPiece(p->m_aBoard[b + 7])) || (f < 7 && IsBlackPiece(p->m_aBoard[b + 9]));
      if (capture) continue;
      const uint8_t promotion = static_cast<uint8_t>(b + 8);
      if (t == promotion || !CanPieceCaptureOn(parent, promotion, s) || CanPieceCaptureOn(p, promotion, t)) continue;
      if (!CanBlackCaptureOnWithout(p, FileOf(promotion), RankOf(promotion), static_cast<uint8_t>(b))) return true;
    }
    return false;
  }
  // The unit left a promotion square: a lone white pawn below it may now promote there.
  if (p->m_aBoard[s - 8] != WP) return false;
  const int f = FileOf(s);
  if ((f > 0 && p->m_aBoard[s - 9] == WP) || (f < 7 && p->m_aBoard[s - 7] == WP)) return false;
  const PieceCode saved = p->m_aBoard[t];
  p->m_aBoard[t] = Empty;
  const bool attacked = IsSquareAttackedByBlack(p, FileOf(s), RankOf(s));
  p->m_aBoard[t] = saved;
  return !attacked;
}

bool IsWhitePawnNearBlackKing(const TChessboard* p) { return CountWhitePawnsNearBlackKing(p) > 0; }

bool HasBlackPawnLostDefenceNearKing(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  const TChessboard* parent = p->m_pParent;
  if (bk >= 64 || !parent) return false;
  for (int f = std::max(0, FileOf(bk) - 3); f <= std::min(7, FileOf(bk) + 3); ++f)
    for (int r = std::max(0, RankOf(bk) - 3); r <= std::min(7, RankOf(bk) + 3); ++r)
      if (p->At(f, r) == BP && !IsSquareAttackedByBlack(p, f, r) && IsSquareAttackedByBlack(parent, f, r)) return true;
  return false;
}

bool BlackHasLastingPieceMove(TChessboard* p) {
  uint8_t a = NoSquare;
  const int mobile = FindMobileBlackUnits(p, &a);
  if (mobile != 1) return mobile >= 2;
  if (CanWhiteTakeBlackUnitAtOnce(p, a)) return false;
  if (p->m_aBoard[a] != BP) return true;
  const uint8_t wk = p->WhiteKingSquare();
  const int ahead = a - 8;
  if (wk >= 64 || ahead < 0 || KingDistance(ahead, wk) != 1) return true;
  const int f = FileOf(a);
  auto whiteUnit = [&](int s) { return IsWhitePiece(p->m_aBoard[s]) && p->m_aBoard[s] != WK; };
  if ((f > 0 && whiteUnit(a - 9)) || (f < 7 && whiteUnit(a - 7))) return true;
  {
    const PieceCode king = p->m_aBoard[wk];
    p->m_aBoard[wk] = Empty;
    const bool guarded = IsSquareAttackedByBlack(p, FileOf(ahead), RankOf(ahead));
    p->m_aBoard[wk] = king;
    if (guarded) return true;
  }
  return RankOf(wk) <= 4 && wk + 8 < 64 && p->m_aBoard[wk + 8] == BP;
}
