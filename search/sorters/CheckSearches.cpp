#include "search/sorters/CheckSearches.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/TempMove.h"
#include "problems/WorkArea.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/PassThreats.h"
#include "search/sorters/ExchangeTests.h"

namespace {

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }

// Black's king can take the piece on s (next to it, White not covering s with the king lifted).
bool KingCanTake(TChessboard* c, int s) {
  const int b = c->BlackKingSquare();
  return b != NoSquare && IsKingStep(b, s) && !IsSquareCoveredByWhiteIgnoring(c, FileOf(s), RankOf(s), b);
}

// The from-square of a move lies on a clear line to the black king, the move leaves it, and
// a white slider of that line stands behind.
bool CanDiscoverCheck(const TChessboard* p, const TMove& m) {
  const int b = p->BlackKingSquare();
  const int from = m.from;
  if (b == NoSquare || !AreOnOneLine(b, from) || !IsPathClear(p, b, from)) return false;
  const int df = Sign(FileOf(from) - FileOf(b)), dr = Sign(RankOf(from) - RankOf(b));
  const int tf = FileOf(m.to) - FileOf(b), tr = RankOf(m.to) - RankOf(b);
  const bool staysOnLine = (df == 0 ? tf == 0 : dr == 0 ? tr == 0 : tf * dr == tr * df) &&
                           Sign(tf) == df && Sign(tr) == dr;
  if (staysOnLine) return false;
  const uint8_t behind = FirstPieceOnRay(p, FileOf(from), RankOf(from), df, dr);
  if (behind == NoSquare) return false;
  const PieceCode c = p->m_aBoard[behind];
  return (df == 0 || dr == 0) ? IsWhiteLineMover(c) : IsWhiteDiagonalMover(c);
}

}  // namespace

bool IsCheckSafe(TChessboard* c, uint8_t s) {
  if (s == DoubleCheck) return true;
  if (s >= 64) return false;
  if (KingCanTake(c, s)) return false;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(c, FileOf(s), RankOf(s), &attacker)) return false;
  if (c->m_aBoard[s] == WP && RankOf(s) == 3 && c->m_pParent && c->m_LastMove.to == s && c->m_LastMove.from + 16 == s)
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7 || c->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(c, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(s - 8), 0, 0))) return false;
    }
  return true;
}

uint8_t HasSafeCheckAmongMoves(TChessboard* p) {
  if (!p->WhiteToMove()) {
    // Black in check: there is no white move to judge here.
    if (p->m_nBlackCheck != NoSquare || p->m_shPliesLeft == 0) return 0;
    TChessboard* pass = CopyToChildSlot(p);
    if (MakeBlackPass(pass) != BlackMoveMade) return 0;
    return HasSafeCheckAmongMoves(pass);
  }
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || !wa->m_pSorterMoves) return 0;
  const int b = p->BlackKingSquare();
  for (int i = 0; i < wa->m_nSorterMoveCount; ++i) {
    const TMove m = wa->m_pSorterMoves[i];
    const PieceCode moving = p->m_aBoard[m.from];
    bool possible;
    if (KindOf(moving) == KindKing) {
      possible = std::abs(FileOf(m.to) - FileOf(m.from)) == 2 || CanDiscoverCheck(p, m);
    } else if (KindOf(moving) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty) {
      possible = DoesMoveUncoverBlackKing(p, m);
    } else {
      const PieceCode kind = m.Promotion() && KindOf(moving) == KindPawn ? m.Promotion() : KindOf(moving);
      possible = CanDiscoverCheck(p, m) || WouldFigureCheckBlackKing(p, m.to, static_cast<PieceCode>(WhiteBit | kind), m.from);
    }
    if (!possible) continue;
    TChessboard* c = CopyToChildSlot(p);
    if (!MakeWhiteMove(c, m) || c->m_nBlackCheck == NoSquare) continue;
    const uint8_t check = c->m_nBlackCheck;
    if (check == m.to) {
      if (IsCheckSafe(c, check)) return 1;
      continue;
    }
    if (b != NoSquare && IsKingStep(c->BlackKingSquare(), m.to) && KingCanTake(c, m.to)) continue;
    if (check == DoubleCheck || IsCheckSafe(c, check)) return 1;
  }
  return 0;
}

uint8_t HasSafeQueenCheckNearKing(TChessboard* p, uint8_t q) {
  const int b = p->BlackKingSquare();
  const int k = p->WhiteKingSquare();
  if (b == NoSquare || p->m_aBoard[q] != WQ) return 0;
  auto qualifies = [&](int s) {
    if (s == q || !AreOnOneLine(b, s) || !IsPathClear(p, b, s)) return false;
    if (!AreOnOneLine(q, s) || !IsPathClear(p, q, s)) return false;
    if (k != NoSquare && AreOnOneLine(k, q) && IsWhitePiecePinnedOffLine(p, q, static_cast<uint8_t>(s))) return false;
    TLiftedPiece lifted;
    LiftPiece(&lifted, p, q);
    uint8_t attacker;
    bool ok = !FindUnpinnedBlackAttacker(p, FileOf(s), RankOf(s), &attacker);
    if (ok && KingDistance(s, b) < 2) ok = FindUnpinnedWhiteAttacker(p, FileOf(s), RankOf(s), &attacker);
    RestoreLiftedPiece(&lifted);
    return ok;
  };
  const uint8_t check = p->m_nWhiteCheck;
  if (check == NoSquare) {
    for (int df = -2; df <= 2; ++df)
      for (int dr = -2; dr <= 2; ++dr) {
        if ((!df && !dr) || std::abs(df) + std::abs(dr) == 3) continue;
        const int f = FileOf(b) + df, r = RankOf(b) + dr;
        if (!IsOnBoard(f, r) || IsWhitePiece(p->At(f, r))) continue;
        if (qualifies(SquareOf(f, r))) return 1;
      }
    return 0;
  }
  if (check == DoubleCheck) return 0;
  if (qualifies(check)) return 1;
  if (k == NoSquare || KingDistance(check, k) <= 1 || !AreOnOneLine(check, k) || !AreOnOneLine(check, b)) return 0;
  if (!IsPinnedAgainstBlackKing(p, FileOf(check), RankOf(check))) return 0;
  const int df = Sign(FileOf(k) - FileOf(check)), dr = Sign(RankOf(k) - RankOf(check));
  for (int f = FileOf(check) + df, r = RankOf(check) + dr; SquareOf(f, r) != k; f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (KingDistance(s, b) > 2) continue;
    if (qualifies(s)) return 1;
  }
  return 0;
}

uint8_t ListChecksWinningPiece(TChessboard* p, uint8_t a, TMove* list) {
  const int b = p->BlackKingSquare();
  if (b == NoSquare || a >= 64) return 0;
  const int value = PieceValue(p->m_aBoard[a]);
  uint8_t n = 0;
  if (AreOnOneLine(a, b) && IsPathClear(p, a, b) && CanWhitePinTarget(p, a)) {
    // The pin counts as one; its move is not known here, so the entry matches no move.
    list[n++] = MakeMove(255, 255, 0, 0);
  }
  TMove checks[MaxMoves];
  const uint8_t count = GenerateWhiteCheckingMoves(p, checks);
  for (int i = 0; i < count && n < MaxMoves; ++i) {
    const TMove& m = checks[i];
    TChessboard* c = CopyToChildSlot(p);
    if (!MakeWhiteMove(c, m) || c->m_nBlackCheck == NoSquare) continue;
    const int t = m.to;
    if (t == a) {
      if (c->m_nBlackCheck == a ? IsCheckSafe(c, a) : !KingCanTake(c, a)) list[n++] = m;
      continue;
    }
    const int cb = c->BlackKingSquare();
    if (!CanWhiteCaptureOnWithout(c, FileOf(a), RankOf(a), static_cast<uint8_t>(cb)) &&
        HasBlackKingFlightSquare(c, FileOf(cb), RankOf(cb)))
      continue;
    const int gained = PieceValue(p->m_aBoard[t]);
    TMove evasions[MaxMoves];
    const uint8_t k = GenerateBlackEvasions(c, evasions);
    bool rejected = false;
    for (int j = 0; j < k && !rejected; ++j) {
      const TMove& e = evasions[j];
      TChessboard* g = CopyToChildSlot(c);
      const uint8_t made = MakeBlackMove(g, e, 0);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) {
        rejected = true;
        break;
      }
      if (IsInterposedPieceHanging(g)) continue;
      const int lost = PieceValue(c->m_aBoard[e.to]);
      const int d = gained - lost;
      const int s = e.from == a ? e.to : a;
      if (d < 0 && -d >= value / 2) {
        rejected = true;
      } else if (d < -1) {
        rejected = !CanWhiteCaptureOn(g, FileOf(s), RankOf(s));
      } else {
        bool accepted;
        if (g->m_nWhiteCheck == NoSquare || g->m_nWhiteCheck == s) {
          uint8_t capturer;
          accepted = DoesExchangeCountQualify(g, static_cast<uint8_t>(s), &capturer);
        } else {
          const int wk = g->WhiteKingSquare();
          accepted = wk != NoSquare && IsKingStep(wk, s) && !IsSquareAttackedByBlackIgnoring(g, FileOf(s), RankOf(s), wk);
        }
        if (!accepted) {
          uint8_t defender;
          const PieceCode onT = g->m_aBoard[t];
          accepted = g->m_nWhiteCheck == NoSquare && c->m_aBoard[e.from] == BK && e.from != a && e.to != t &&
                     (onT == WR || onT == WQ) && IsKingStep(g->BlackKingSquare(), a) &&
                     (FileOf(a) == FileOf(t) || RankOf(a) == RankOf(t)) && DoesPieceAttackSquare(g, a, t) &&
                     !FindUnpinnedBlackPieceAttacker(g, FileOf(a), RankOf(a), &defender) &&
                     HasSafeCheckKeepingAttack(g, a, static_cast<uint8_t>(t));
        }
        rejected = !accepted;
      }
    }
    if (!rejected) list[n++] = m;
  }
  return n;
}

#include "search/moves/MateInOne.h"
#include "search/moves/SafeChecks.h"
#include "search/sorters/LineHistory.h"

bool HasCheckByPiece(TChessboard* p, uint8_t square) {
  if (!p->WhiteToMove()) {
    if (p->m_nBlackCheck != NoSquare || p->m_shPliesLeft == 0) return false;
    TChessboard* pass = CopyToChildSlot(p);
    if (MakeBlackPass(pass) != BlackMoveMade) return false;
    return HasCheckByPiece(pass, square);
  }
  if (square >= 64 || !IsWhitePiece(p->m_aBoard[square])) return false;
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteFigureCheckingMoves(p, square, moves);
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (MakeWhiteMove(child, moves[i]) && child->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}

bool HasSafeCheckByPieceAfterBlackMove(TChessboard* p, uint8_t square, const TMove& blackMove) {
  TChessboard* child = CopyToChildSlot(p);
  MakeBlackMove(child, blackMove, 1);
  return IsWhitePiece(child->m_aBoard[square]) && HasSafeCheckByPiece(child, square);
}

namespace {

// White's safe checks: legal, no passive king step, no repetition, the checker not taken.
uint8_t SafeWhiteChecks(TChessboard* p, TMove* out) {
  TMove checks[MaxMoves];
  const uint8_t count = GenerateWhiteCheckingMoves(p, checks);
  uint8_t n = 0;
  for (int i = 0; i < count; ++i) {
    if (IsPassiveKingStep(p, checks[i])) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, checks[i]) || RepeatsLinePosition(child)) continue;
    if (IsSafeCheckChild(child, checks[i].to)) out[n++] = checks[i];
  }
  return n;
}

}  // namespace

bool HasSafeCheckingAttack(TChessboard* p, uint16_t n) {
  if (n == 0 || p->m_shPliesLeft == 0) return false;
  if (n <= 2 && IsMateInOne(p)) return true;
  if (n == 1) return HasWhiteSafeDiscoveredCheckFull(p);
  TMove checks[MaxMoves];
  const uint8_t count = SafeWhiteChecks(p, checks);
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, checks[i])) continue;
    if (child->m_shPliesLeft == 0) continue;
    TMove replies[MaxMoves];
    const uint8_t k = GenerateBlackReplies(child, replies);
    if (k == 0) {
      if (child->m_nBlackCheck != NoSquare) return true;
      continue;
    }
    bool legal = false, fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = CopyToChildSlot(child);
      const uint8_t made = replies[j].IsPass() ? MakeBlackPass(g) : MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) {
        fails = true;
        break;
      }
      legal = true;
      if (IsAcceptedRepetition(g, FindLineRepetition(g)) || !HasSafeCheckingAttack(g, static_cast<uint16_t>(n - 1)))
        fails = true;
    }
    if (fails) continue;
    if (legal || child->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}

bool HasSafeCheckingAttackAfterBlackMove(TChessboard* p, const TMove& blackMove) {
  TChessboard* child = CopyToChildSlot(p);
  MakeBlackMove(child, blackMove, 1);
  return HasSafeCheckingAttack(child, 3);
}

bool IsMateByChecksWithin(TChessboard* p, int plies) {
  plies = std::min<int>(plies, p->m_shPliesLeft);
  if (plies < 1) return false;
  TMove moves[MaxMoves];
  uint8_t n = 0;
  if (p->m_nWhiteCheck != NoSquare) {
    n = GenerateWhiteEvasions(p, moves);
  } else {
    for (uint8_t s = 0; s < 64 && n < MaxMoves - PieceMoveCapacity; ++s)
      if (IsWhitePiece(p->m_aBoard[s])) n = static_cast<uint8_t>(n + GenerateWhitePieceMoves(p, s, moves + n));
  }
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(p);
    if (!MakeWhiteMove(c, moves[i]) || c->m_nBlackCheck == NoSquare) continue;
    TMove replies[MaxMoves];
    const uint8_t k = GenerateBlackEvasions(c, replies);
    bool answered = false, mated = true;
    for (int j = 0; j < k && mated; ++j) {
      TChessboard* g = CopyToChildSlot(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      answered = true;
      mated = made != BlackMoveNoMate && plies >= 3 && IsMateByChecksWithin(g, plies - 2);
    }
    if (!answered || mated) return true;
  }
  return false;
}
