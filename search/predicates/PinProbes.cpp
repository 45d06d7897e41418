#include "search/predicates/PinProbes.h"

#include <initializer_list>

#include "board/LineGeometry.h"
#include "board/RuleServices.h"
#include "search/PositionProbes.h"
#include "search/moves/GuardingMoves.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/SafeInterposition.h"
#include "search/predicates/TrialMoves.h"

namespace {

// A black pawn that may guard along its king's file or diagonal even when pinned there.
bool MayPawnMoveAlongKingLine(const TChessboard* p, int f, int r) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  const int kf = FileOf(k), kr = RankOf(k);
  if (f == kf) return r > 0 && p->m_aBoard[SquareOf(f, r - 1)] == Empty;
  if (r != kr - 1) return false;
  // Down-left of the king: it may take along the king's diagonal.
  if (f == kf - 1 && kf > 0)
    return kf == 1 || (r > 0 && IsWhitePiece(p->m_aBoard[SquareOf(f - 1, r - 1)]));
  if (f == kf + 1 && kf < 7)
    return kf == 6 || (r > 0 && IsWhitePiece(p->m_aBoard[SquareOf(f + 1, r - 1)]));
  return false;
}

}  // namespace

uint8_t ListBlackGuardMovesAfterWhiteMove(TChessboard* p, uint8_t g, uint8_t from, uint8_t to, TMove* out) {
  TTrialMoveScope trial(p, MakeMove(from, to));
  uint8_t n = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (s == g || c == Empty || IsWhitePiece(c)) continue;
    const int f = FileOf(s), r = RankOf(s);
    bool contributes = true;
    if (c == BP) contributes = MayPawnMoveAlongKingLine(p, f, r) || !IsBlackFigureFrozenByPin(p, f, r);
    else if (c != BK) contributes = !IsBlackFigureFrozenByPin(p, f, r);
    if (!contributes) continue;
    TMove moves[MaxMoves];
    const uint8_t m = ListBlackMovesGuardingSquare(p, s, g, moves);
    for (uint8_t i = 0; i < m && n < MaxMoves; ++i) out[n++] = moves[i];
  }
  return n;
}

bool CanWhitePawnComeToAttackSquare(TChessboard* p, uint8_t g, uint8_t a, uint8_t b) {
  if (g >= 64 || RankOf(g) <= 2) return false;
  const int wr = RankOf(g) - 1;
  for (const int wf : {FileOf(g) - 1, FileOf(g) + 1}) {
    if (wf < 0 || wf > 7) continue;
    const uint8_t w = static_cast<uint8_t>(SquareOf(wf, wr));
    const bool between = IsSquareBetween(w, a, b);
    // Push.
    const uint8_t below = static_cast<uint8_t>(SquareOf(wf, wr - 1));
    if (p->m_aBoard[below] == WP && p->m_aBoard[w] == Empty && IsMoveFreeOfPin(p, true, below, w) && !between &&
        !CanBlackCaptureOnWithout(p, wf, wr, below))
      return true;
    // Double step onto the 4th rank.
    const uint8_t home = static_cast<uint8_t>(SquareOf(wf, 1));
    if (RankOf(g) == 4 && p->m_aBoard[home] == WP && p->m_aBoard[SquareOf(wf, 2)] == Empty && p->m_aBoard[w] == Empty &&
        IsMoveFreeOfPin(p, true, home, w) && !between && !CanBlackCaptureOnWithout(p, wf, wr, home))
      return true;
    // Capture of a black figure on w.
    const PieceCode c = p->m_aBoard[w];
    if (c != Empty && !IsWhitePiece(c) && IsSquareAttackedByWhitePawn(p, wf, wr) && !between) {
      const uint8_t pawn = FindFreeWhitePawnAttacker(p, wf, wr);
      if (pawn == 64) return true;
      if (!CanBlackCaptureOnWithout(p, wf, wr, pawn)) return true;
    }
  }
  return false;
}

bool CanWhitePawnComeToAttackSquareAfterMove(TChessboard* p, uint8_t g, uint8_t a, uint8_t b, const TMove& move) {
  TTrialMoveScope trial(p, move);
  return CanWhitePawnComeToAttackSquare(p, g, a, b);
}

bool CanWhitePawnStepOntoSquareSafely(TChessboard* p, uint8_t x) {
  if (x >= 64 || RankOf(x) <= 1) return false;
  const int f = FileOf(x), r = RankOf(x);
  uint8_t pawn = NoSquare;
  if (p->m_aBoard[SquareOf(f, r - 1)] == WP) pawn = static_cast<uint8_t>(SquareOf(f, r - 1));
  else if (r == 3 && p->m_aBoard[SquareOf(f, 2)] == Empty && p->m_aBoard[SquareOf(f, 1)] == WP)
    pawn = static_cast<uint8_t>(SquareOf(f, 1));
  if (pawn == NoSquare || !IsMoveFreeOfPin(p, true, pawn, x)) return false;
  return !CanBlackCaptureOnWithout(p, f, r, pawn) && CanWhiteCaptureOnWithout(p, f, r, pawn);
}

bool CanBlackCaptureOnWithoutAfterWhiteMove(TChessboard* p, int file, int rank, const TMove& move, uint8_t lifted) {
  TTrialMoveScope trial(p, move);
  return CanBlackCaptureOnWithout(p, file, rank, lifted);
}

bool HasSafeWhiteMoveOntoSquare(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, static_cast<uint8_t>(SquareOf(file, rank)), moves);
  for (uint8_t i = 0; i < n; ++i)
    if (!CanBlackCaptureOnWithout(p, file, rank, moves[i].from)) return true;
  return false;
}

uint8_t ListBlackInterpositionsBetween(const TChessboard* p, uint8_t a, uint8_t b, TMove* out) {
  return ListBlackInterpositions(p, a, b, out);
}
