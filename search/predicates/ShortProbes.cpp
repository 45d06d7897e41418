#include "search/predicates/ShortProbes.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Move.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/TrialMoves.h"
#include "board/HeuristicBits.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/CheckingPromotions.h"
#include "search/predicates/ForcingMoves.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/WhiteThreatMoves.h"
#include "search/solvers/FigureProbes.h"

namespace {

// Black takes the white man on h: the king where White does not cover h with it lifted, an
// unpinned black man, or en passant of a pawn that has just double-stepped.
bool BlackTakes(TChessboard* p, int h) {
  const int bk = p->BlackKingSquare();
  if (bk != NoSquare && KingDistance(bk, h) == 1) {
    TLiftedSquareScope king(p, static_cast<uint8_t>(bk));
    if (!IsSquareCoveredByWhite(p, FileOf(h), RankOf(h))) return true;
  }
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(h), RankOf(h), &attacker)) return true;
  if (p->m_aBoard[h] == WP && RankOf(h) == 3 && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(h))) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(h) + side;
      if (f < 0 || f > 7 || p->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(h - 8)))) return true;
    }
  }
  return false;
}

}  // namespace

bool CanBlackSurviveCheckingAttack(TChessboard* p, uint8_t n) {
  if (!p->WhiteToMove()) {
    TMove moves[256];
    uint8_t count = 0;
    if (p->m_nBlackCheck != NoSquare) {
      count = GenerateBlackEvasions(p, moves);
    } else {
      for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(p->m_aBoard[s])) count = static_cast<uint8_t>(count + GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves + count));
    }
    bool legal = false;
    for (int i = 0; i < count; ++i) {
      TChessboard* child = CopyToChildSlot(p);
      TMove m = moves[i];
      const uint8_t r = MakeBlackMove(child, &m, 0);
      if (r == BlackMoveRefused) continue;
      if (r == BlackMoveNoMate) return true;
      legal = true;
      if (CanBlackSurviveCheckingAttack(child, static_cast<uint8_t>(n - 1))) return true;
    }
    // One-colour play: the pass is one more move.
    if ((p->m_nOneColourPlay & 3) && p->m_nBlackCheck == NoSquare) {
      TChessboard* child = CopyToChildSlot(p);
      const uint8_t r = MakeBlackPass(child);
      if (r == BlackMoveNoMate) return true;
      if (r != BlackMoveRefused) {
        legal = true;
        if (CanBlackSurviveCheckingAttack(child, static_cast<uint8_t>(n - 1))) return true;
      }
    }
    if (legal) return false;
    return p->m_nBlackCheck == NoSquare;
  }
  if (n <= 1) return !HasWhiteSafeDiscoveredCheckFull(p);
  TMove moves[256];
  const uint8_t count = GenerateWhiteMoves(p, moves);
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    const uint8_t c = child->m_nBlackCheck;
    const int t = moves[i].to;
    const int bk = child->BlackKingSquare();
    const bool next = bk != NoSquare && KingDistance(bk, t) == 1;
    if (c == NoSquare) {
      if (!CanBlackSurviveCheckingAttack(child, static_cast<uint8_t>(n - 1))) return false;
    } else if (c == DoubleCheck) {
      if (!next || IsSquareAttackedByWhite(child, FileOf(t), RankOf(t))) return false;
    } else if (c == t) {
      if (!BlackTakes(child, t)) return false;
    } else if (!BlackTakes(child, c)) {
      if (!next) return false;
      TLiftedSquareScope king(child, static_cast<uint8_t>(bk));
      if (IsSquareCoveredByWhite(child, FileOf(t), RankOf(t))) return false;
    }
  }
  return true;
}

bool PlayMoveAndTestBlackCounterplay(TChessboard* p, const TMove& m) {
  return RunInPlaceTrial(p, m, [](TChessboard* t) { return HasBlackCheckOrSafeMove(t, 0, NoSquare) != 0; });
}

bool HasWhiteForcingContinuation(TChessboard* p) {
  return HasWhiteSafeDiscoveredCheckFull(p) || HasWhiteThreatMoveWithUncapturableMan(p);
}

namespace {

// After the white candidate on child: every legal black reply keeps White mating and leaves a
// safe promotion (true), or Black is mated (true); stalemate or a failing reply: false.
bool DoesEveryReplyLeaveSafePromotion(TChessboard* child) {
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(child, replies);
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* grandchild = CopyToChildSlot(child);
    const uint8_t r = MakeBlackMove(grandchild, replies[i], 0);
    if (r == BlackMoveRefused) continue;
    if (r == BlackMoveNoMate || !nodetests::HasWhitePawnSafePromotion(grandchild)) return false;
    legal = true;
  }
  return legal || child->m_nBlackCheck != NoSquare;
}

}  // namespace

bool CanWhiteForceSafePromotion(TChessboard* p) {
  if (nodetests::HasWhitePawnSafePromotion(p)) return true;
  TMove list[MaxMoves];
  int n = 0;
  for (uint8_t s = 40; s < 48; ++s)
    if (p->m_aBoard[s] == WP) n += GenerateWhitePieceMoves(p, s, list + n);
  n = AppendForcingWhiteMoves(p, static_cast<uint8_t>(n), list);
  if (p->m_shPliesLeft >= 2) {
    for (uint8_t s = 0; s < 64 && n < MaxMoves; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s])) continue;
      TMove captures[MaxMoves];
      const uint8_t k = GenerateWhitePieceCaptures(p, s, captures);
      for (int i = 0; i < k && n < MaxMoves; ++i) {
        bool listed = false;
        for (int j = 0; j < n && !listed; ++j) listed = SameMove(list[j], captures[i]);
        if (listed) continue;
        TChessboard* child = CopyToChildSlot(p);
        TMove made = captures[i];
        if (MakeWhiteMove(child, &made) && child->m_nBlackCheck == NoSquare) list[n++] = captures[i];
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = list[i];
    if (!MakeWhiteMove(child, &made)) continue;
    if (DoesEveryReplyLeaveSafePromotion(child)) return true;
  }
  return false;
}

bool DoesWhiteMoveLetGuardedPawnUnblock(TChessboard* p) {
  if (!(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) || !p->m_pParent || !p->m_pParent->m_pParent) return false;
  TChessboard* before = p->m_pParent->m_pParent;
  const TMove w = p->m_pParent->m_LastMove, r = p->m_LastMove;
  if (w.IsPass()) return false;
  const bool capture = before->m_aBoard[w.to] != Empty ||
                       (before->m_aBoard[w.from] == WP && FileOf(w.from) != FileOf(w.to));
  if (capture || r.to == w.to) return false;
  if (HasWhiteSafeDiscoveredCheckFull(p) || HasWhiteThreatMoveWithUncapturableMan(p)) return false;
  uint8_t excluded = NoSquare;
  if (p->m_nHeur & SH_KEYWHITEFIGURE) {
    uint8_t pin[2] = {NoSquare, 0};
    if (FindKeyFigurePin(p, pin)) excluded = pin[0];
  }
  for (uint8_t i = 0; i < 64; ++i) {
    const PieceCode c = p->m_aBoard[i];
    if (!IsBlackPiece(c) || c == BK || i == excluded || !CanWhiteCaptureOn(p, FileOf(i), RankOf(i))) continue;
    if (before->m_aBoard[i] != c || !CanWhiteCaptureOn(before, FileOf(i), RankOf(i))) return false;
  }
  const uint8_t v = w.from;
  if (RankOf(v) >= 6 || p->m_aBoard[v + 8] != BP) return false;
  if (CanBlackCaptureOnWithout(p, FileOf(v), RankOf(v), r.to)) return false;
  return CanGuardedBlackPieceUnblock(p, static_cast<uint8_t>(v + 8), v) != 0;
}
