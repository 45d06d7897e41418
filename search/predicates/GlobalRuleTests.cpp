#include "search/predicates/GlobalRuleTests.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/Blockers.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/KingContact.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"
#include "search/moves/Trials.h"

namespace {

// The white king can take on square: it stands next to it and Black does not guard it with the
// king's own square emptied.
bool KingTakes(TChessboard* p, uint8_t square) {
  const uint8_t wk = p->WhiteKingSquare();
  return wk < 64 && KingDistance(wk, square) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(square), RankOf(square), wk);
}

TMove QueenPromotion(int from, int to) {
  return MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to), KindQueen);
}

}  // namespace

bool HasSafePromotionNextToBlackKing(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || RankOf(bk) < 6) return false;
  const int bkf = FileOf(bk);
  const uint8_t check = p->m_nWhiteCheck;
  // Captures on rank 8.
  for (const int tf : {bkf - 1, bkf + 1, bkf}) {
    if (tf < 0 || tf > 7 || (tf == bkf && RankOf(bk) != 6)) continue;
    const int target = SquareOf(tf, 7);
    if (!IsBlackPiece(p->m_aBoard[target])) continue;
    if (check != NoSquare && check != target) continue;
    if (!IsSquareAttackedByWhitePawn(p, tf, 7)) continue;
    for (const int pf : {tf - 1, tf + 1}) {
      if (pf < 0 || pf > 7 || p->At(pf, 6) != WP) continue;
      if (!CanMovedPieceBeCaptured(p, static_cast<uint8_t>(target), QueenPromotion(SquareOf(pf, 6), target))) return true;
    }
  }
  // Pushes beside a king on rank 7.
  if (RankOf(bk) != 6) return false;
  const uint8_t wk = p->WhiteKingSquare();
  for (const int f : {bkf - 1, bkf + 1}) {
    if (f < 0 || f > 7 || p->At(f, 6) != WP || p->At(f, 7) != Empty) continue;
    const int to = SquareOf(f, 7), from = SquareOf(f, 6);
    if (check != NoSquare) {
      if (check == DoubleCheck || wk >= 64 || RankOf(check) != 7 || RankOf(wk) != 7 ||
          !IsSquareBetween(static_cast<uint8_t>(to), wk, check))
        continue;
    }
    if (wk < 64 && FileOf(wk) != f && (RankOf(wk) == 6 || std::abs(FileOf(wk) - f) == std::abs(RankOf(wk) - 6)) &&
        IsPinnedAgainstWhiteKing(p, f, 6))
      continue;
    if (!CanMovedPieceBeCaptured(p, static_cast<uint8_t>(to), QueenPromotion(from, to))) return true;
  }
  return false;
}

bool CanWhiteQueenMakeSupportedContact(TChessboard* p) {
  if (p->m_aCounts[CntWhiteQueens] == 0) return false;
  if (p->m_aTracked[TrkValid]) {
    const uint8_t q = p->m_aTracked[TrkQueen];
    return q < 64 && p->m_aBoard[q] == WQ && CanWhitePieceMakeSupportedContact(p, q);
  }
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ && CanWhitePieceMakeSupportedContact(p, static_cast<uint8_t>(s))) return true;
  return false;
}

bool CanWhiteLegallyCaptureOn(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const uint8_t check = p->m_nWhiteCheck, wk = p->WhiteKingSquare();
  if (check != NoSquare && check != s && (check == DoubleCheck || wk >= 64 || !IsSquareBetween(s, wk, check)))
    return KingTakes(p, s);
  if (KingTakes(p, s)) return true;
  uint8_t attacker;
  if (FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
  const TMove& last = p->m_LastMove;
  if (p->m_aBoard[s] == BP && RankOf(s) == 4 && p->m_pParent && p->WhiteToMove() && last.to == s && last.from == s + 16) {
    for (const int f : {FileOf(s) - 1, FileOf(s) + 1}) {
      if (f < 0 || f > 7 || p->At(f, 4) != WP) continue;
      if (!IsWhiteEnPassantIllegal(p, MakeMove(static_cast<uint8_t>(SquareOf(f, 4)), static_cast<uint8_t>(s + 8))))
        return true;
    }
  }
  return false;
}


bool CanWhiteBlockCheck(TChessboard* p) {
  const uint8_t check = p->m_nWhiteCheck, wk = p->WhiteKingSquare();
  if (check == DoubleCheck || check >= 64 || wk >= 64 || KingDistance(check, wk) <= 1) return false;
  const int df = FileOf(check) - FileOf(wk), dr = RankOf(check) - RankOf(wk);
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int f = FileOf(wk) + sf, r = RankOf(wk) + sr; f != FileOf(check) || r != RankOf(check); f += sf, r += sr) {
    uint8_t pair[2] = {255, 255};
    if (ListWhiteBlockersOfSquare(p, f, r, pair)) return true;
  }
  return false;
}
