#include "search/sorters/SafeCaptures.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/TempMove.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/PassThreats.h"

namespace {

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }

// A pin against the king on k is possible for a unit on s: off the edge, or on the same edge
// line as the king.
bool PinPossible(int s, int k) {
  const int f = FileOf(s), r = RankOf(s);
  if (f != 0 && f != 7 && r != 0 && r != 7) return true;
  return ((f == 0 || f == 7) && FileOf(k) == f) || ((r == 0 || r == 7) && RankOf(k) == r);
}

bool LeavesLine(int k, int from, int to) {
  if (!AreOnOneLine(k, from)) return false;
  const int df = Sign(FileOf(from) - FileOf(k)), dr = Sign(RankOf(from) - RankOf(k));
  const int tf = FileOf(to) - FileOf(k), tr = RankOf(to) - RankOf(k);
  if (df == 0) return tf != 0 || Sign(tr) != dr;
  if (dr == 0) return tr != 0 || Sign(tf) != df;
  return tf * dr != tr * df || Sign(tf) != df;
}

// Black can take the piece on t (king on an uncovered square, an unpinned piece, en passant).
bool BlackCanTake(TChessboard* q, int t) {
  const int b = q->BlackKingSquare();
  if (b != NoSquare && IsKingStep(b, t) && !IsSquareCoveredByWhiteIgnoring(q, FileOf(t), RankOf(t), b)) return true;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(q, FileOf(t), RankOf(t), &attacker)) return true;
  if (q->m_aBoard[t] == WP && RankOf(t) == 3 && q->m_LastMove.to == t && q->m_LastMove.from + 16 == t && !q->WhiteToMove())
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(t) + side;
      if (f < 0 || f > 7 || q->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(q, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(t - 8), 0, 0))) return true;
    }
  return false;
}

// Entries of an x-ray attacker list that count: direct ones, and x-ray ones not flagged pinned
// with no unit between them and t pinned off that line against its king.
int EffectiveAttackers(const TChessboard* p, const uint8_t* list, int n, int t, bool blackSide) {
  const int king = blackSide ? p->BlackKingSquare() : p->WhiteKingSquare();
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t e = list[i];
    if (!(e & AttackerXRay)) {
      ++count;
      continue;
    }
    if (e & AttackerPinned) continue;
    const int s = e & AttackerSquareMask;
    bool blocked = false;
    const int df = Sign(FileOf(t) - FileOf(s)), dr = Sign(RankOf(t) - RankOf(s));
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != t && !blocked; f += df, r += dr) {
      const int between = SquareOf(f, r);
      if (p->m_aBoard[between] == Empty || king == NoSquare || !PinPossible(between, king)) continue;
      blocked = blackSide ? IsPinnedAgainstBlackKing(p, f, r) : IsPinnedAgainstWhiteKing(p, f, r);
    }
    if (!blocked) ++count;
  }
  return count;
}

// In P (White to move): White could have taken the piece on s.
bool ParentTest(TChessboard* p, int s) {
  const int w = p->WhiteKingSquare();
  const uint8_t k = p->m_nWhiteCheck;
  const bool byKing = w != NoSquare && IsKingStep(w, s) && !IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), w);
  const bool all = k == NoSquare || k == s ||
                   (k != DoubleCheck && w != NoSquare && IsSquareBetween(static_cast<uint8_t>(s), static_cast<uint8_t>(w), k));
  if (!all) return byKing;
  if (byKing) return true;
  uint8_t attacker;
  if (FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
  if (p->m_aBoard[s] == BP && RankOf(s) == 4 && p->m_pParent && p->m_LastMove.to == s && p->m_LastMove.from == s + 16)
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7 || p->At(f, 4) != WP) continue;
      if (!IsWhiteEnPassantIllegal(p, MakeMove(SquareOf(f, 4), static_cast<uint8_t>(s + 8), 0, 0))) return true;
    }
  return false;
}

}  // namespace

uint8_t IsSafeCaptureUnanswerable(TChessboard* p, uint8_t q, const TMove& m) {
  const int t = m.to;
  TChessboard* c = CopyToChildSlot(p);
  if (!MakeWhiteMove(c, m)) return 0;
  if (q >= 64 || !IsSquareAttackedByWhite(c, FileOf(q), RankOf(q))) return 0;
  if (IsSquareAttackedByBlackPieces(c, FileOf(t), RankOf(t))) return 0;
  const int b = p->BlackKingSquare();
  if (b != NoSquare && KingDistance(b, t) == 1 && !IsSquareAttackedByWhite(c, FileOf(t), RankOf(t))) return 0;
  if (c->m_shPliesLeft == 0) return 0;
  TMove evasions[MaxMoves];
  const uint8_t n = GenerateBlackEvasions(c, evasions);
  for (int i = 0; i < n; ++i) {
    TChessboard* r = CopyToChildSlot(c);
    const uint8_t made = MakeBlackMove(r, evasions[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    // The per-reply rule as it stands: the capture square of the capture position holds the
    // white capturer, so every legal evasion answers the capture.
    if (IsWhitePiece(c->m_aBoard[t])) return 0;
  }
  return 1;
}

uint8_t HasWhiteSafeCapture(TChessboard* p, uint8_t q) {
  TMove moves[MaxMoves];
  uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  n = FilterLegalWhiteMoves(p, moves, n);
  const int w = p->WhiteKingSquare();
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    const int t = m.to, f = m.from;
    if (!IsBlackPiece(p->m_aBoard[t]) || p->m_aBoard[t] == BK) continue;
    if (f == w) {
      if (IsSquareAttackedByBlackIgnoring(p, FileOf(t), RankOf(t), w)) continue;
    } else {
      if (w != NoSquare && LeavesLine(w, f, t) && PinPossible(f, w) && IsPinnedAgainstWhiteKing(p, FileOf(f), RankOf(f)))
        continue;
      TLiftedPiece lifted;
      LiftPiece(&lifted, p, static_cast<uint8_t>(f));
      const bool defended = IsSquareAttackedByBlackPieces(p, FileOf(t), RankOf(t));
      RestoreLiftedPiece(&lifted);
      if (defended) continue;
      const int b = p->BlackKingSquare();
      if (b != NoSquare && KingDistance(b, t) < 2) {
        uint8_t list[AttackerListCapacity];
        if (ListWhiteAttackersWithXRays(p, FileOf(t), RankOf(t), list) < 2) continue;
      }
    }
    if (q == 255 || t == q || IsSafeCaptureUnanswerable(p, q, m)) return 1;
  }
  return 0;
}

uint8_t DoesEveryBlackReplyAllowSafeCapture(TChessboard* p) {
  if (p->m_shPliesLeft == 0) return 0;
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, replies);
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = replies[i].IsPass() ? MakeBlackPass(child) : MakeBlackMove(child, replies[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    legal = true;
    if (!HasWhiteSafeCapture(child, 255)) return 0;
  }
  if (legal) return 1;
  return p->m_nBlackCheck != NoSquare ? 1 : 0;
}

uint8_t IsMovedWhitePieceLost(TChessboard* q) {
  TChessboard* p = q->m_pParent;
  const int t = q->m_LastMove.to;
  if (!p || t >= 64) return 0;
  const int b = q->BlackKingSquare();
  const uint8_t check = q->m_nBlackCheck;
  if (check < 128 && check != t) {
    return b != NoSquare && IsKingStep(b, t) && !IsSquareCoveredByWhiteIgnoring(q, FileOf(t), RankOf(t), b) ? 1 : 0;
  }
  if (!BlackCanTake(q, t)) return IsOtherWhiteFigureLeftHanging(q);
  uint8_t l[AttackerListCapacity];
  const int nl = ListBlackPieceAttackersWithXRays(q, FileOf(t), RankOf(t), l);
  if (EffectiveAttackers(q, l, nl, t, true) >= 2) return 1;
  uint8_t d[AttackerListCapacity];
  const int w = ListWhitePieceAttackersWithXRays(q, FileOf(t), RankOf(t), d);
  int firstDirect = -1;
  for (int i = 0; i < nl && firstDirect < 0; ++i)
    if (!(l[i] & AttackerXRay)) firstDirect = l[i] & AttackerSquareMask;
  if (b != NoSquare && IsKingStep(b, t)) {
    const int wk = q->WhiteKingSquare();
    const int k = wk != NoSquare && IsKingStep(wk, t) ? 1 : 0;
    if (w + k <= 1 || EffectiveAttackers(q, l, nl, t, true) == 0) return 1;
    if (k + EffectiveAttackers(q, d, w, t, false) < 2) return 1;
    if (firstDirect >= 0 && ParentTest(p, firstDirect)) return 1;
    if (firstDirect < 0 || !AreOnOneLine(firstDirect, t)) return IsOtherWhiteFigureLeftHanging(q);
    return CanWhiteInterposeBeforeAttack(p, static_cast<uint8_t>(firstDirect), static_cast<uint8_t>(t))
               ? 1
               : IsOtherWhiteFigureLeftHanging(q);
  }
  uint8_t attacker;
  const bool defended = nl < 2 ? FindUnpinnedWhiteAttacker(q, FileOf(t), RankOf(t), &attacker)
                               : FindUnpinnedWhitePieceAttacker(q, FileOf(t), RankOf(t), &attacker);
  if (!defended) return 1;
  if (firstDirect >= 0 && ParentTest(p, firstDirect)) return 1;
  if (firstDirect >= 0) {
    const PieceCode c = q->m_aBoard[firstDirect];
    if (c == BB || c == BR || c == BQ)
      return CanWhiteInterposeAgainstLinePiece(p, static_cast<uint8_t>(firstDirect), static_cast<uint8_t>(t))
                 ? 1
                 : IsOtherWhiteFigureLeftHanging(q);
  }
  return IsOtherWhiteFigureLeftHanging(q);
}
