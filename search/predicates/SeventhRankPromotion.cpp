#include "search/predicates/SeventhRankPromotion.h"

#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/TrialMoves.h"

namespace {

// The pawn on s may move to t as far as a pin against the white king goes. The pin test is
// asked only where the geometry allows a pin.
bool IsPawnMoveFreeOfPin(TChessboard* p, int s, int t) {
  const int wk = p->WhiteKingSquare();
  if (wk >= 64) return true;
  const int df = FileOf(s) - FileOf(wk), dr = RankOf(s) - RankOf(wk);
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return true;
  const bool pawnEdge = SquareRingTable[s] == 0, kingEdge = SquareRingTable[wk] == 0;
  if (pawnEdge && !kingEdge) return true;
  if (pawnEdge && kingEdge) {
    const bool edgeFile = FileOf(s) == FileOf(wk) && (FileOf(s) == 0 || FileOf(s) == 7);
    const bool edgeRank = RankOf(s) == RankOf(wk) && (RankOf(s) == 0 || RankOf(s) == 7);
    if (!edgeFile && !edgeRank) return true;
  }
  // The move keeps to the line through the king and the pawn.
  const int tf = FileOf(t) - FileOf(wk), tr = RankOf(t) - RankOf(wk);
  if (tf * dr == tr * df) return true;
  return !IsPinnedAgainstWhiteKing(p, FileOf(s), RankOf(s));
}

// Black can take on x (asked with the promoting pawn lifted; x is on the eighth rank).
bool CanBlackTakeOn(TChessboard* p, int x) {
  const uint8_t bk = p->BlackKingSquare(), check = p->m_nBlackCheck;
  const int f = FileOf(x), r = RankOf(x);
  const bool kingFree = bk < 64 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk);
  if (check != NoSquare && check != x) return kingFree && KingDistance(bk, x) == 1;
  if (kingFree && KingDistance(bk, x) <= 1) return true;
  uint8_t attacker = NoSquare;
  return FindUnpinnedBlackPieceAttacker(p, f, r, &attacker);
}

// The straight promotion from s uncovers a check by a white line piece behind the pawn.
bool DoesPromotionUncoverCheck(const TChessboard* p, int s) {
  const int bk = p->BlackKingSquare();
  if (bk >= 64) return false;
  const int df = FileOf(s) - FileOf(bk), dr = RankOf(s) - RankOf(bk);
  if (df == 0 && dr == 0) return false;
  const bool straight = df == 0 || dr == 0;
  if (!straight && std::abs(df) != std::abs(dr)) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int f = FileOf(bk) + sf, r = RankOf(bk) + sr; f != FileOf(s) || r != RankOf(s); f += sf, r += sr)
    if (p->At(f, r) != Empty) return false;
  // s + 8 on the same line: the pawn goes on blocking.
  if (sf == 0) return false;
  for (int f = FileOf(s) + sf, r = RankOf(s) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    return straight ? (c == WR || c == WQ) : (c == WB || c == WQ);
  }
  return false;
}

}  // namespace

bool CanWhitePawnPromoteKeepingQueen(TChessboard* p, uint8_t s) {
  if (s < 48 || s > 55 || p->m_aBoard[s] != WP) return false;
  const int f = FileOf(s);
  const uint8_t check = p->m_nWhiteCheck;
  if (check != NoSquare) {
    if (check == DoubleCheck || check < 56) return false;
    if (!((f > 0 && check == s + 7) || (f < 7 && check == s + 9))) return false;
    {
      TLiftedSquareScope lifted(p, s);
      if (CanBlackTakeOn(p, check)) return false;
    }
    return IsPawnMoveFreeOfPin(p, s, check);
  }
  const int ahead = s + 8;
  if (p->m_aBoard[ahead] == Empty && IsPawnMoveFreeOfPin(p, s, ahead) && !CanBlackCaptureOnWithout(p, f, 7, s)) {
    if (p->m_shPliesLeft <= 2 || p->m_nBlackCheck != NoSquare) return true;
    if (DoesPromotionUncoverCheck(p, s)) return true;
    if (!PlayWhiteMoveAndTestSquare(p, static_cast<uint8_t>(ahead),
                                    MakeMove(s, static_cast<uint8_t>(ahead), KindQueen)))
      return true;
  }
  for (const int side : {-1, 1}) {
    if (f + side < 0 || f + side > 7) continue;
    const int t = s + 8 + side;
    if (!IsBlackPiece(p->m_aBoard[t])) continue;
    bool takes = false, backed = false;
    {
      TLiftedSquareScope lifted(p, s);
      takes = CanBlackTakeOn(p, t);
      if (takes && IsSquareAttackedByWhitePawn(p, FileOf(t), 7)) {
        const int other = s + 2 * side;
        TLiftedSquareScope second(p, static_cast<uint8_t>(other));
        uint8_t list[64];
        backed = ListUnpinnedBlackAttackersWithXRays(p, FileOf(t), 7, list) <= 1;
      }
    }
    if (!takes) {
      if (IsPawnMoveFreeOfPin(p, s, t)) return true;
      continue;
    }
    if (backed) return true;
  }
  return false;
}

bool HasWhitePawnSafePromotion(TChessboard* p) {
  for (uint8_t s = 48; s < 56; ++s)
    if (p->m_aBoard[s] == WP && CanWhitePawnPromoteKeepingQueen(p, s)) return true;
  return false;
}

bool HasPromotedQueenOrSafePromotion(TChessboard* p) {
  if (p->m_aCounts[CntWhiteQueens] && (p->m_shFlags2 & PF2_WhiteQueenPromotion)) return true;
  return HasWhitePawnSafePromotion(p);
}

bool HasNewQueenOrSafePromotion(TChessboard* p) {
  if (p->m_aCounts[CntWhiteQueens] && p->m_pParent &&
      (p->m_pParent->m_LastMove.flags & PromotionMask) == KindQueen)
    return true;
  return HasWhitePawnSafePromotion(p);
}
