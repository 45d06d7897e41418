#include "search/solvers/PawnPromotion.h"

#include "search/predicates/CheckingMoves.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/moves/WinByCheck.h"
#include "board/LineGeometry.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/moves/BlackCheckingMoves.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;

// Sets a square empty for the life of the guard.
class TLift {
 public:
  TLift(TChessboard* p, int square) : m_pBoard(p->m_aBoard + square), m_nCode(*m_pBoard) { *m_pBoard = Empty; }
  ~TLift() { *m_pBoard = m_nCode; }
  TLift(const TLift&) = delete;
  TLift& operator=(const TLift&) = delete;

 private:
  PieceCode* m_pBoard;
  PieceCode m_nCode;
};

// Black can take a unit standing on s: the king where White does not cover s with the king
// lifted, or an unpinned figure.
bool CanBlackRecaptureOn(TChessboard* q, int s) {
  const int bk = q->BlackKingSquare();
  if (bk != NoSquare && KingDistance(bk, s) <= 1 && !IsSquareCoveredByWhiteIgnoring(q, FileOf(s), RankOf(s), bk)) return true;
  uint8_t attacker;
  return FindUnpinnedBlackPieceAttacker(q, FileOf(s), RankOf(s), &attacker);
}

bool KingTakes(TChessboard* q, int s) {
  const int wk = q->WhiteKingSquare();
  if (wk == NoSquare || KingDistance(wk, s) != 1) return false;
  TLift lift(q, wk);
  return !IsSquareAttackedByBlack(q, FileOf(s), RankOf(s));
}

// White to move: White has a capture on s.
bool CanWhiteTakeOn(TChessboard* q, int s) {
  const uint8_t c = q->m_nWhiteCheck, wk = q->WhiteKingSquare();
  if (c != NoSquare && c != s && (c == DoubleCheck || !IsSquareBetween(static_cast<uint8_t>(s), wk, c))) return KingTakes(q, s);
  if (KingTakes(q, s)) return true;
  uint8_t attacker;
  if (FindUnpinnedWhitePieceAttacker(q, FileOf(s), RankOf(s), &attacker)) return true;
  const TMove& last = q->m_LastMove;
  if (q->m_aBoard[s] != BP || RankOf(s) != 4 || !q->m_pParent || last.to != s || last.from != s + 16 || !q->WhiteToMove())
    return false;
  for (int side : {-1, 1}) {
    const int f = FileOf(s) + side;
    if (f < 0 || f > 7 || q->m_aBoard[s + side] != WP) continue;
    if (!IsWhiteEnPassantIllegal(q, MakeMove(static_cast<uint8_t>(s + side), static_cast<uint8_t>(s + 8)))) return true;
  }
  return false;
}

// The push of the pawn on b uncovers a check on the black king along its rank or a diagonal.
bool PushUncoversCheck(const TChessboard* p, int b) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || FileOf(bk) == FileOf(b)) return false;
  const int df = FileOf(b) - FileOf(bk), dr = RankOf(b) - RankOf(bk);
  const bool rank = dr == 0, diagonal = df == dr || df == -dr;
  if (!rank && !diagonal) return false;
  if (!IsPathClear(p, b, bk)) return false;
  const uint8_t q = FirstPieceOnRay(p, FileOf(b), RankOf(b), (df > 0) - (df < 0), (dr > 0) - (dr < 0));
  if (q == NoSquare) return false;
  return rank ? IsWhiteLineMover(p->m_aBoard[q]) : IsWhiteDiagonalMover(p->m_aBoard[q]);
}

// White to move, pawns on the seventh rank: 1 promotes, 0 nothing decided. With
// `lastMoveShortcut` a push that is White's last move promotes without further test.
bool SeventhRankRule(TChessboard* p, bool lastMoveShortcut) {
  for (int b = 48; b < 56; ++b) {
    if (p->m_aBoard[b] != WP) continue;
    const int f = FileOf(b);
    const uint8_t c = p->m_nWhiteCheck;
    if (c != NoSquare) {
      if (c < 56 || c == DoubleCheck) continue;
      if (!((f > 0 && c == b + 7) || (f < 7 && c == b + 9))) continue;
      bool recapture;
      {
        TLift lift(p, b);
        recapture = CanBlackRecaptureOn(p, c);
      }
      if (recapture || IsPinnedForMove(p, static_cast<uint8_t>(b), c)) continue;
      return true;
    }
    bool pushFails = p->m_aBoard[b + 8] != Empty;
    if (!pushFails) {
      if (IsPinnedForMove(p, static_cast<uint8_t>(b), static_cast<uint8_t>(b + 8)) || CanBlackCaptureOnWithout(p, f, 7, static_cast<uint8_t>(b))) {
        pushFails = true;
      } else {
        if ((lastMoveShortcut && p->m_shPliesLeft <= 2) || PushUncoversCheck(p, b)) return true;
        if (PlayWhiteMoveAndTestSquare(p, static_cast<uint8_t>(b + 8), MakeMove(static_cast<uint8_t>(b), static_cast<uint8_t>(b + 8), KindQueen)) == 0)
          return true;
      }
    }
    for (int side : {-1, 1}) {
      const int t = b + 8 + side;
      if (f + side < 0 || f + side > 7 || !IsBlackPiece(p->m_aBoard[t])) continue;
      bool recapture;
      {
        TLift lift(p, b);
        recapture = CanBlackRecaptureOn(p, t);
        if (recapture && IsSquareAttackedByWhitePawn(p, FileOf(t), RankOf(t))) {
          const int second = b + 2 * side;
          if (second >= 48 && second < 56 && p->m_aBoard[second] == WP) {
            TLift liftSecond(p, second);
            uint8_t list[32];
            if (ListUnpinnedBlackAttackersWithXRays(p, FileOf(t), RankOf(t), list) <= 1) return true;
          }
        }
      }
      if (!recapture && !IsPinnedForMove(p, static_cast<uint8_t>(b), static_cast<uint8_t>(t))) return true;
    }
  }
  return false;
}

template <bool Checks>
bool Promotes(TChessboard* p);

// White to move, not in check: a pawn on the sixth rank reaches the seventh and then promotes.
template <bool Checks>
bool SixthRankRule(TChessboard* p) {
  for (int b = 40; b < 48; ++b) {
    if (p->m_aBoard[b] != WP) continue;
    if (p->m_shPliesLeft == 1) return false;
    const int f = FileOf(b), bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
    if (bk != NoSquare && RankOf(bk) == 7 && std::abs(FileOf(bk) - f) == 1) {
      TLift lift(p, b);
      bool pinned = false;
      if (wk != NoSquare && FileOf(wk) != f && AreOnOneLine(b, wk)) pinned = IsPinnedAgainstWhiteKing(p, f, RankOf(b));
      uint8_t attacker;
      if (IsSquareAttackedByWhite(p, f, 6) && IsSquareAttackedByWhite(p, f, 7) && !pinned &&
          !FindBlackPieceAttacker(p, f, 6, &attacker) && !FindBlackPieceAttacker(p, f, 7, &attacker))
        return true;
    }
    int targets[3], n = 0;
    if (f > 0 && IsBlackPiece(p->m_aBoard[b + 7]) && p->m_aBoard[b + 15] == Empty) targets[n++] = b + 15;
    if (f < 7 && IsBlackPiece(p->m_aBoard[b + 9]) && p->m_aBoard[b + 17] == Empty) targets[n++] = b + 17;
    if (p->m_aBoard[b + 8] == Empty && p->m_aBoard[b + 16] == Empty) targets[n++] = b + 16;
    for (int i = 0; i < n; ++i) {
      const int z = targets[i];
      if (IsSquareAttackedByBlack(p, FileOf(z - 8), RankOf(z - 8))) continue;
      TChessboard* c = ChildOf(p);
      if (!MakeWhiteMove(c, MakeMove(static_cast<uint8_t>(b), static_cast<uint8_t>(z - 8)))) continue;
      if (IsSquareAttackedByBlack(c, FileOf(z), RankOf(z))) continue;
      if (CanBlackGuardSquare(c, FileOf(z), RankOf(z))) continue;
      if (Checks && HasBlackCheckingMove(c)) continue;
      return true;
    }
  }
  return false;
}

// Black to move: every legal reply is met.
template <bool Checks>
bool BlackToMoveRule(TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0) return false;
  TMove moves[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(p, moves);
  bool made = false;
  for (int i = 0; i < n; ++i) {
    const int s = moves[i].to;
    TChessboard* c = ChildOf(p);
    const uint8_t verdict = MakeBlackMove(c, moves[i], 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict != BlackMoveMade) return false;
    made = true;
    if (Promotes<Checks>(c)) continue;
    if (c->m_shPliesLeft <= 3) return false;
    if (CanWhiteCaptureOn(c, FileOf(s), RankOf(s))) {
      if (CanWhiteMoveOntoSquareThenPromote(c, static_cast<uint8_t>(s))) continue;
      return false;
    }
    if (CanBlackRecaptureOn(c, s) || CanWhiteTakeOn(c, s) || !CanWhiteWinBlackPieceWithCheck(c, static_cast<uint8_t>(s)) ||
        !CanWhitePawnPromoteWithoutFigure(c, static_cast<uint8_t>(s)))
      return false;
  }
  return made;
}

template <bool Checks>
bool Promotes(TChessboard* p) {
  bool pawn = false;
  for (int s = 40; s < 64 && !pawn; ++s) pawn = p->m_aBoard[s] == WP;
  if (!pawn || !HasBoardStack(p)) return false;
  if (!p->WhiteToMove()) return BlackToMoveRule<Checks>(p);
  if (SeventhRankRule(p, true)) return true;
  if (p->m_nWhiteCheck != NoSquare) return HasUncatchableSeventhRankPawn(p);
  return SixthRankRule<Checks>(p);
}

}  // namespace

bool IsPinnedForMove(const TChessboard* p, uint8_t u, uint8_t t) {
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare || !AreOnOneLine(u, wk)) return false;
  const int kf = FileOf(wk), kr = RankOf(wk);
  if ((FileOf(u) - FileOf(t)) * (RankOf(u) - kr) == (RankOf(u) - RankOf(t)) * (FileOf(u) - kf)) return false;
  return IsPinnedAgainstWhiteKing(p, FileOf(u), RankOf(u));
}

bool CanWhitePawnPromote(TChessboard* p) { return Promotes<true>(p); }
bool CanWhitePawnPromoteIgnoringChecks(TChessboard* p) { return Promotes<false>(p); }

bool CanWhitePromoteSeventhRankPawn(TChessboard* p) { return HasBoardStack(p) && p->WhiteToMove() && SeventhRankRule(p, false); }
