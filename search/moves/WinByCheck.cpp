#include "search/moves/WinByCheck.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "problems/Heuristics.h"
#include "search/PositionProbes.h"
#include "problems/WorkArea.h"

namespace {

int Value(PieceCode c) { return c == Empty ? 0 : PieceValue(c); }

bool CoveredWithKingLifted(TChessboard* p, int s) {
  const int k = p->BlackKingSquare();
  return IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), k);
}

// Step 4.6: a king escape that leaves the checking line piece attacking s.
bool LastChance(TChessboard* g, const TMove& w, const TMove& e, int s) {
  if (g->m_nWhiteCheck != NoSquare) return false;
  if (KindOf(g->m_aBoard[e.to]) != KindKing || e.from == s || e.to == w.to) return false;
  const PieceCode piece = g->m_aBoard[w.to];
  if (piece != WR && piece != WQ) return false;
  if (KingDistance(g->BlackKingSquare(), s) > 1) return false;
  if (FileOf(s) != FileOf(w.to) && RankOf(s) != RankOf(w.to)) return false;
  if (!DoesPieceAttackSquare(g, s, w.to)) return false;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(g, FileOf(s), RankOf(s), &attacker)) return false;
  return HasWhiteCheckDrivingKingFromSquare(g, static_cast<uint8_t>(s), w.to);
}

// Whether White answers the evasion e (made on g) of the check w that captured u.
bool IsAnswered(TChessboard* g, uint8_t verdict, const TMove& w, const TMove& e, int s, int u, int v,
                const TChessboard* c) {
  if (verdict == BlackMoveRefused) return true;
  if (verdict == BlackMoveNoMate) return false;
  if (IsInterposedPieceLost(g)) return true;
  const int captured = (e.to != e.from) ? Value(c->m_aBoard[e.to]) : 0;
  const int d = u - captured;
  if (d < 0 && -d >= v / 2) return false;
  const int t = e.from == s ? e.to : s;
  if (d <= -2) return CanWhiteCaptureOnSafely(g, FileOf(t), RankOf(t));
  const int wk = g->WhiteKingSquare(), bk = g->BlackKingSquare();
  const uint8_t wcheck = g->m_nWhiteCheck;
  if (wcheck != NoSquare && wcheck != t) {
    if (KingDistance(wk, t) <= 1 && !IsSquareAttackedByBlackIgnoring(g, FileOf(t), RankOf(t), wk)) return true;
    return LastChance(g, w, e, s);
  }
  uint8_t list[32];
  uint8_t n = ListWhiteAttackersWithXRays(g, FileOf(t), RankOf(t), list);
  if (g->m_nHeur & SH_SWEEPINGWHITEROOK) {
    uint8_t k = 0;
    for (int i = 0; i < n; ++i)
      if (g->m_aBoard[list[i] & 63] == WR) list[k++] = list[i];
    n = k;
  }
  int a = -1;
  int freeCount = 0;
  for (int i = 0; i < n; ++i) {
    if (list[i] >= 64) continue;
    ++freeCount;
    if (a < 0 || Value(g->m_aBoard[list[i]]) < Value(g->m_aBoard[a])) a = list[i];
  }
  if (a < 0) return LastChance(g, w, e, s);
  const int aValue = Value(g->m_aBoard[a]);
  if (Value(g->m_aBoard[t]) > aValue) return true;
  int defenders = 0, cheapest = -1;
  if (g->m_aBoard[a] == WK) {
    if (KingDistance(bk, t) <= 1) return LastChance(g, w, e, s);
    uint8_t attacker;
    const PieceCode king = g->m_aBoard[wk];
    g->m_aBoard[wk] = Empty;
    const bool defended = FindBlackPieceAttacker(g, FileOf(t), RankOf(t), &attacker);
    g->m_aBoard[wk] = king;
    if (defended) return LastChance(g, w, e, s);
  } else {
    uint8_t blacks[32];
    const PieceCode front = g->m_aBoard[a];
    if (n == 1) g->m_aBoard[a] = Empty;
    defenders = ListUnpinnedBlackPieceAttackers(g, FileOf(t), RankOf(t), blacks);
    if (n == 1) g->m_aBoard[a] = front;
    for (int i = 0; i < defenders; ++i) {
      const int sq = blacks[i] & 63;
      if (cheapest < 0 || Value(g->m_aBoard[sq]) < cheapest) cheapest = Value(g->m_aBoard[sq]);
    }
  }
  if (defenders == 0) {
    if (n >= 2 || KingDistance(bk, t) >= 2) return true;
    return LastChance(g, w, e, s);
  }
  if (n >= 2 && freeCount >= 2) {
    int a2 = -1;
    for (int i = 0; i < n; ++i)
      if (list[i] < 64 && list[i] != a && (a2 < 0 || Value(g->m_aBoard[list[i]]) < Value(g->m_aBoard[a2]))) a2 = list[i];
    if (a2 >= 0 && cheapest > Value(g->m_aBoard[a2])) return true;
  }
  if (defenders == 1 && freeCount >= 2 && aValue <= cheapest) {
    if (KingDistance(bk, t) >= 2 || freeCount >= 3) return true;
  }
  return LastChance(g, w, e, s);
}

}  // namespace

bool CanWhiteWinBlackPieceWithCheck(TChessboard* p, uint8_t s) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || s >= 64) return false;
  const int v = Value(p->m_aBoard[s]);
  // 1. A pin against the black king.
  if (AreOnOneLine(s, bk) && IsPathClear(p, s, bk) && CanWhiteWinPieceByPin(p, s, 0)) return true;
  // 2. White's checks.
  TMove checks[MaxMoves];
  const uint8_t n = GenerateWhiteCheckingMoves(p, checks);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(p);
    TMove w = checks[i];
    if (!MakeWhiteMove(c, &w) || c->m_nBlackCheck == NoSquare) continue;
    const int cbk = c->BlackKingSquare();
    if (w.to == s) {
      // 3. White captures on s with check.
      if (c->m_nBlackCheck == s) {
        if (KingDistance(cbk, s) <= 1 && !CoveredWithKingLifted(c, s)) continue;
        uint8_t attacker;
        if (FindUnpinnedBlackPieceAttacker(c, FileOf(s), RankOf(s), &attacker)) continue;
        if (c->m_aBoard[s] != WP) return true;
        const bool doubleStep = RankOf(s) == 3 && c->m_LastMove.from == s - 16 && (c->m_shPliesLeft & 1) == 0;
        if (!doubleStep) return true;
        bool saved = false;
        for (int side = -1; side <= 1 && !saved; side += 2) {
          const int f = FileOf(s) + side;
          if (f < 0 || f > 7 || c->At(f, 3) != BP) continue;
          saved = !IsBlackEnPassantIllegal(c, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(s - 8)));
        }
        if (!saved) return true;
        continue;
      }
      if (KingDistance(cbk, s) != 1) return true;
      if (CoveredWithKingLifted(c, s)) return true;
      continue;
    }
    // 4. The check lands elsewhere.
    if (!CanWhiteCaptureOnWithout(c, FileOf(s), RankOf(s), static_cast<uint8_t>(cbk)) &&
        HasBlackKingFlightSquare(c, FileOf(cbk), RankOf(cbk)))
      continue;
    const int u = Value(p->m_aBoard[w.to]);
    TMove evasions[MaxMoves];
    const uint8_t m = GenerateBlackEvasions(c, evasions);
    bool all = true;
    for (int j = 0; j < m && all; ++j) {
      TChessboard* g = CopyToChildSlot(c);
      TMove e = evasions[j];
      const uint8_t verdict = MakeBlackMove(g, &e, 0);
      all = IsAnswered(g, verdict, w, e, s, u, v, c);
    }
    if (all) return true;
  }
  return false;
}
