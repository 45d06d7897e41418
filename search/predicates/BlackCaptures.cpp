#include "search/predicates/BlackCaptures.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/FirstAttackers.h"
#include "board/MoveGen.h"
#include "search/SearchServices.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool KingTakes(TChessboard* p, int t) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || KingDistance(bk, t) != 1) return false;
  TLiftedSquareScope king(p, static_cast<uint8_t>(bk));
  return !IsSquareCoveredByWhite(p, FileOf(t), RankOf(t));
}

bool BlackTakesFigure(TChessboard* p, int s) {
  const uint8_t check = p->m_nBlackCheck;
  if (KingTakes(p, s)) return true;
  if (check != NoSquare && check != s) return false;
  uint8_t attacker = NoSquare;
  return FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}

bool CaptureFigure(TChessboard* p, int excluded) {
  bool seen[64] = {};
  auto test = [&](int s) {
    if (s > 63 || s == excluded || seen[s]) return false;
    seen[s] = true;
    return BlackTakesFigure(p, s);
  };
  if (p->m_aTracked[TrkValid]) {
    const uint8_t* c = p->m_aCounts;
    if (c[CntWhiteQueens] && test(p->m_aTracked[TrkQueen])) return true;
    for (int i = 0; i < std::min<int>(c[CntWhiteRooks], 2); ++i)
      if (test(p->m_aTracked[TrkRook1 + i])) return true;
    for (int i = 0; i < std::min<int>(c[CntWhiteBishops], 2); ++i)
      if (test(p->m_aTracked[TrkBishop1 + i])) return true;
    for (int i = 0; i < std::min<int>(c[CntWhiteKnights], 2); ++i)
      if (test(p->m_aTracked[TrkKnight1 + i])) return true;
    return false;
  }
  for (int s = 0; s < 64; ++s) {
    const PieceCode k = KindOf(p->m_aBoard[s]);
    if (IsWhitePiece(p->m_aBoard[s]) && (k == KindQueen || k == KindRook || k == KindBishop || k == KindKnight) && test(s)) return true;
  }
  return false;
}

bool LineKind(PieceCode c, bool diagonal) {
  const PieceCode k = KindOf(c);
  return k == KindQueen || k == (diagonal ? KindBishop : KindRook);
}

}  // namespace

bool CanBlackCaptureWhiteFigure(TChessboard* p) { return CaptureFigure(p, -1); }
bool CanBlackCaptureWhiteFigureExcept(TChessboard* p, uint8_t excluded) { return CaptureFigure(p, excluded); }

bool CanBlackWinFigureOnSquare(TChessboard* p, int file, int rank) {
  const int t = SquareOf(file, rank);
  const uint8_t check = p->m_nBlackCheck;
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (check == DoubleCheck) return KingTakes(p, t);
  if (check != NoSquare && check != t) return false;
  const bool kingNear = bk != NoSquare && KingDistance(bk, t) == 1;
  if (kingNear) {
    const bool attacked = check == NoSquare ? IsSquareAttackedByWhite(p, file, rank) : !KingTakes(p, t);
    if (!attacked) return true;
  }
  uint8_t list[AttackerListCapacity];
  const int n = ListBlackPieceAttackersWithXRays(p, file, rank, list);
  if (n == 0) return false;
  if (n == 1 && wk != NoSquare && KingDistance(wk, t) == 1 && !kingNear) return false;
  for (int i = 0; i < n; ++i) {
    if (list[i] & (AttackerPinned | AttackerXRay)) continue;
    if (!CanWhiteCaptureOnWithout(p, file, rank, list[i] & AttackerSquareMask)) return true;
  }
  return false;
}

bool CanBlackSlidersWinOnLineSquare(TChessboard* p, uint8_t a, uint8_t b) {
  if (!AreOnOneLine(a, b)) return false;
  const int wk = p->WhiteKingSquare();
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + sf, r = RankOf(a) + sr; SquareOf(f, r) != b; f += sf, r += sr) {
    const int s = SquareOf(f, r);
    if (p->m_aBoard[s] != Empty && s != wk) return false;
  }
  const bool diagonal = sf != 0 && sr != 0;
  uint8_t white[AttackerListCapacity];
  int defenders = ListLegalWhiteAttackers(p, FileOf(b), RankOf(b), white);
  bool kingListed = false;
  for (int i = 0; i < defenders; ++i) kingListed = kingListed || (white[i] & AttackerSquareMask) == wk;
  const bool kingNear = wk != NoSquare && KingDistance(wk, b) == 1;
  if (kingNear && !kingListed) ++defenders;
  if (defenders != 1) return false;
  const bool kingDefends = kingNear;
  uint8_t list[AttackerListCapacity];
  if (kingDefends) {
    const int n = ListBlackAttackersWithXRays(p, FileOf(b), RankOf(b), list);
    if (n <= 1) return false;
    for (int i = 0; i < n; ++i)
      if (!(list[i] & (AttackerPinned | AttackerXRay)) && LineKind(p->m_aBoard[list[i] & AttackerSquareMask], diagonal)) return true;
    return false;
  }
  const int n = ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(b), RankOf(b), list);
  if (n <= 1) return false;
  int direct = 0, behind = 0;
  for (int i = 0; i < n; ++i) {
    if (!LineKind(p->m_aBoard[list[i] & AttackerSquareMask], diagonal)) continue;
    if (list[i] & AttackerXRay)
      ++behind;
    else if (!(list[i] & AttackerPinned))
      ++direct;
  }
  return direct >= 2 || (direct == 1 && behind >= 1);
}

bool IsBlackFigureNearWhiteKing(const TChessboard* p, int file, int rank) {
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare) return false;
  const int kf = FileOf(wk), kr = RankOf(wk);
  const PieceCode c = p->At(file, rank);
  const int df = std::abs(file - kf), dr = std::abs(rank - kr);
  if (c == BK) return std::max(df, dr) == 2;
  if (c == BN) return std::max(df, dr) <= 3 && !(df == 3 && dr == 3);
  if (c == BR || c == BQ) {
    if (df <= 1) {
      if (dr <= 1) return true;
      const int step = Sign(kr - rank);
      for (int r = rank + step; r >= 0 && r <= 7; r += step) {
        if (std::abs(r - kr) <= 1) return true;
        if (p->At(file, r) != Empty) break;
      }
    } else if (dr <= 1) {
      const int step = Sign(kf - file);
      for (int f = file + step; f >= 0 && f <= 7; f += step) {
        if (std::abs(f - kf) <= 1) return true;
        if (p->At(f, rank) != Empty) break;
      }
    }
    if (c == BR) return false;
  }
  if (c == BB || c == BQ) {
    if (df == 0 || dr == 0) return df + dr <= 2;
    const int sf = Sign(kf - file), sr = Sign(kr - rank);
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
      if (std::abs(f - kf) <= 1 && std::abs(r - kr) <= 1) return true;
      if (p->At(f, r) != Empty) return false;
    }
    return false;
  }
  return rank >= kr && rank <= kr + 2 && df <= 2;
}
