#include "search/predicates/EnPrise.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/LastMovedFigure.h"
#include "board/Lines.h"
#include "search/predicates/PawnChecks.h"
#include "board/RayGeometry.h"
#include "board/TempMove.h"
#include "board/WhiteSliders.h"
#include "search/SearchServices.h"

namespace {

uint8_t ValueAt(const TChessboard* p, uint8_t entry) { return PieceValue(p->m_aBoard[entry & AttackerSquareMask]); }

// Steps 7 and 8 of the moved-piece tests: defenders against attackers.
bool DecideByExchange(const TChessboard* p, const uint8_t* a, int n, const uint8_t* d, int m) {
  if (m == 0) return true;
  if (m >= n) return false;
  int dearest = -1;
  for (int i = 0; i < n; ++i)
    if (a[i] < 64 && ValueAt(p, a[i]) > dearest) dearest = ValueAt(p, a[i]);
  int cheapest = -1;
  for (int i = 0; i < m; ++i)
    if (!(d[i] & AttackerPinned) && (cheapest < 0 || ValueAt(p, d[i]) < cheapest)) cheapest = ValueAt(p, d[i]);
  // Every defender pinned: none can take back.
  if (cheapest < 0) return true;
  return dearest <= cheapest;
}

}  // namespace

bool IsMovedWhitePieceEnPrise(TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  const uint8_t t = p->m_LastMove.to;
  if (!parent || t >= 64) return false;
  const PieceCode moved = p->m_aBoard[t];
  if (moved == WK || !IsWhitePiece(moved)) return false;
  const PieceCode captured = parent->m_aBoard[t];
  if (captured != Empty && PieceValue(captured) > PieceValue(moved)) return false;
  uint8_t a[AttackerListCapacity], d[AttackerListCapacity];
  const int n = ListUnpinnedBlackAttackers(p, FileOf(t), RankOf(t), a);
  if (!n) return false;
  for (int i = 0; i < n; ++i)
    if (a[i] < 64 && ValueAt(p, a[i]) < PieceValue(moved)) return true;
  const int w = p->WhiteKingSquare();
  if (n == 1 && w < 64 && KingDistance(w, t) == 1) return false;
  int m;
  if (n == 1 && p->m_aBoard[a[0] & AttackerSquareMask] == BK)
    m = ListWhitePieceAttackersWithXRays(p, FileOf(t), RankOf(t), d);
  else
    m = ListLegalWhiteAttackers(p, FileOf(t), RankOf(t), d);
  return DecideByExchange(p, a, n, d, m);
}

uint8_t LossOfMovedWhiteMan(TChessboard* p, uint8_t countPawns) {
  const uint8_t t = p->m_LastMove.to;
  if (!p->m_pParent || t >= 64) return 0;
  const PieceCode moved = p->m_aBoard[t];
  if (!IsWhitePiece(moved) || moved == WK) return 0;
  if (moved == WP) return countPawns && IsMovedWhitePawnLost(p) ? KindPawn : 0;
  return IsMovedWhitePieceEnPrise(p) ? KindOf(moved) : 0;
}

bool IsMovedBlackPieceEnPrise(TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  const uint8_t t = p->m_LastMove.to;
  if (!parent || t >= 64) return false;
  const PieceCode moved = p->m_aBoard[t];
  if (moved == BK || !IsBlackPiece(moved)) return false;
  const PieceCode captured = parent->m_aBoard[t];
  if (captured != Empty && PieceValue(captured) >= PieceValue(moved)) return false;
  uint8_t a[AttackerListCapacity], d[AttackerListCapacity];
  const int n = ListUnpinnedWhiteAttackers(p, FileOf(t), RankOf(t), a);
  if (!n) return false;
  for (int i = 0; i < n; ++i)
    if (a[i] < 64 && ValueAt(p, a[i]) < PieceValue(moved)) return true;
  const int k = p->BlackKingSquare();
  if (n == 1 && k < 64 && KingDistance(k, t) == 1) return false;
  int m;
  if (n == 1 && p->m_aBoard[a[0] & AttackerSquareMask] == WK)
    m = ListBlackPieceAttackersWithXRays(p, FileOf(t), RankOf(t), d);
  else
    m = ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(t), RankOf(t), d);
  return DecideByExchange(p, a, n, d, m);
}

namespace {

// With the attacker on a lifted, White's defenders of c decide whether the white piece on c
// is won (n attackers in all).
bool IsWonAfterLift(TChessboard* p, uint8_t c, uint8_t a, int n) {
  TLiftedPiece lifted;
  const PieceCode attacker = p->m_aBoard[a];
  LiftPiece(&lifted, p, a);
  uint8_t d[AttackerListCapacity];
  const int m = ListWhiteAttackersWithXRays(p, FileOf(c), RankOf(c), d);
  RestoreLiftedPiece(&lifted);
  int direct = 0, firstDirect = -1;
  for (int i = 0; i < m; ++i)
    if (d[i] < 64) {
      if (firstDirect < 0) firstDirect = d[i];
      ++direct;
    }
  if (direct == 0) return true;
  if (direct != 1 || n <= 1) return false;
  if ((d[0] & AttackerSquareMask) == p->WhiteKingSquare()) return true;
  if (PieceValue(p->m_aBoard[firstDirect]) < PieceValue(attacker)) return false;
  const int k = p->BlackKingSquare();
  const int others = n - (k < 64 && KingDistance(k, c) == 1 ? 1 : 0);
  return m == 1 || others > 1;
}

bool IsFigure(PieceCode c) {
  const int kind = KindOf(c);
  return IsWhitePiece(c) && (kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight);
}

// A black queen (or rook) attacker of a white queen (or rook): lifted, the remaining defenders.
bool IsWonAgainstHeavyAttacker(TChessboard* p, uint8_t x, uint8_t a, int n) {
  TLiftedPiece lifted;
  LiftPiece(&lifted, p, a);
  uint8_t d[AttackerListCapacity];
  const int m = ListUnpinnedWhiteAttackers(p, FileOf(x), RankOf(x), d);
  RestoreLiftedPiece(&lifted);
  if (m == 0) return true;
  return m == 1 && (d[0] & AttackerSquareMask) == p->WhiteKingSquare() && n > 1;
}

bool IsFigureEnPrise(TChessboard* p, uint8_t x) {
  const PieceCode code = p->m_aBoard[x];
  uint8_t a[AttackerListCapacity];
  const int n = ListUnpinnedBlackAttackers(p, FileOf(x), RankOf(x), a);
  for (int i = 0; i < n; ++i) {
    const uint8_t s = a[i] & AttackerSquareMask;
    const PieceCode attacker = p->m_aBoard[s];
    if (attacker == BK) {
      if (!IsSquareAttackedByWhite(p, FileOf(x), RankOf(x))) return true;
      continue;
    }
    switch (KindOf(code)) {
      case KindQueen:
        if (attacker != BQ) return true;
        if (IsWonAgainstHeavyAttacker(p, x, s, n)) return true;
        break;
      case KindRook:
        if (attacker == BP || attacker == BB || attacker == BN) return true;
        if (IsWonAgainstHeavyAttacker(p, x, s, n)) return true;
        break;
      default:
        if (attacker == BP) return true;
        if (IsWonAfterLift(p, x, s, n)) return true;
        break;
    }
  }
  return false;
}

}  // namespace

uint8_t FindWhitePieceEnPrise(TChessboard* p) {
  const uint8_t check = p->m_nBlackCheck;
  const int k = p->BlackKingSquare();
  if (check != NoSquare) {
    uint8_t candidates[10];
    int count = 0;
    if (check < 64 && IsFigure(p->m_aBoard[check])) {
      uint8_t a[AttackerListCapacity];
      const int n = ListUnpinnedBlackAttackers(p, FileOf(check), RankOf(check), a);
      for (int i = 0; i < n; ++i)
        if (IsWonAfterLift(p, check, a[i] & AttackerSquareMask, n)) {
          candidates[count++] = check;
          break;
        }
    }
    if (k < 64) {
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          const int f = FileOf(k) + df, r = RankOf(k) + dr;
          if ((!df && !dr) || !IsOnBoard(f, r) || !IsFigure(p->At(f, r))) continue;
          if (!IsSquareCoveredByWhiteIgnoring(p, f, r, k)) candidates[count++] = SquareOf(f, r);
        }
    }
    uint8_t best = NoSquare;
    for (int i = 0; i < count; ++i)
      if (best == NoSquare || PieceValue(p->m_aBoard[candidates[i]]) > PieceValue(p->m_aBoard[best])) best = candidates[i];
    return best;
  }
  for (const PieceCode kind : {WQ, WR, WB, WN})
    for (int s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == kind && IsFigureEnPrise(p, static_cast<uint8_t>(s))) return static_cast<uint8_t>(s);
  return NoSquare;
}

namespace {

// The unmasked slider x is safe, or the front piece can deal with its sole capturer.
bool IsUnmaskingSafe(TChessboard* p, int mover, int s) {
  int front = -1;
  if (!FrontPieceOpens(p, mover, s, &front)) return false;
  if (!BlackCanCaptureOn(p, FileOf(mover), RankOf(mover))) return true;
  return CanWhitePieceAnswerSoleCapturer(p, static_cast<uint8_t>(front), static_cast<uint8_t>(mover));
}

}  // namespace

bool HasWhiteSafeDiscoveredAttackOn(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const uint8_t check = p->m_nWhiteCheck;
  if (check == NoSquare) return AnyWhiteSliderAlignedWith(p, s, [&](int mover) { return IsUnmaskingSafe(p, mover, s); });
  const int w = p->WhiteKingSquare();
  if (w < 64 && w != s) {
    const uint8_t x = WhiteSliderBehind(p, w, s);
    if (x != NoSquare) {
      const int sf = raygeo::Sign(FileOf(w) - FileOf(s)), sr = raygeo::Sign(RankOf(w) - RankOf(s));
      if (HasWhiteMoveOffLine(p, FileOf(w), RankOf(w), sf, sr) && !BlackCanCaptureOn(p, FileOf(x), RankOf(x)))
        return true;
    }
  }
  if (check >= 64) return false;
  uint8_t buffer[24];
  const uint8_t n = ListWhiteCaptureCandidates(p, check, buffer);
  for (int i = 0; i < n; ++i)
    if (buffer[i] != s && WhiteSliderBehind(p, buffer[i], s) != NoSquare) return true;
  return false;
}
