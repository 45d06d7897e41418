#include "search/sorters/ExchangeTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/TempMove.h"
#include "search/predicates/BlackCaptures.h"

namespace {

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }
bool IsFigure(PieceCode c) {
  const PieceCode k = KindOf(c);
  return k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight;
}

void AdjustCount(TChessboard* p, PieceCode code, int delta) {
  const int i = CounterIndexOf(code);
  if (i >= 0) p->m_aCounts[i] = static_cast<uint8_t>(p->m_aCounts[i] + delta);
}

// Check square of the side attacked by the pieces of the other colour after a move.
uint8_t CheckSquareAfter(const TChessboard* p, bool whiteMoved, int to, int from, int epSquare) {
  const int king = whiteMoved ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (king == NoSquare) return NoSquare;
  uint8_t check = DoesPieceAttackSquare(p, king, to) ? static_cast<uint8_t>(to) : NoSquare;
  auto discovered = [&](int s) {
    if (!AreOnOneLine(king, s)) return;
    const int df = Sign(FileOf(s) - FileOf(king)), dr = Sign(RankOf(s) - RankOf(king));
    for (int f = FileOf(king) + df, r = RankOf(king) + dr; IsOnBoard(f, r); f += df, r += dr) {
      const int x = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[x];
      if (c == Empty) continue;
      if (x == to) return;
      const bool ours = whiteMoved ? IsWhitePiece(c) : IsBlackPiece(c);
      const bool slider = (df && dr) ? (KindOf(c) == KindBishop || KindOf(c) == KindQueen)
                                     : (KindOf(c) == KindRook || KindOf(c) == KindQueen);
      if (ours && slider && DoesPieceAttackSquare(p, king, x)) check = check == NoSquare ? static_cast<uint8_t>(x) : DoubleCheck;
      return;
    }
  };
  discovered(from);
  if (check == NoSquare && epSquare >= 0) discovered(epSquare);
  return check;
}

}  // namespace

uint8_t PlayWhiteMoveAndTestBlackCaptures(TChessboard* p, uint8_t from, uint8_t to) {
  TChessboard copy = *p;
  TChessboard* c = &copy;
  c->m_aTracked[TrkValid] = 0;  // attack tests scan the board
  const PieceCode mover = c->m_aBoard[from];
  const bool white = IsWhitePiece(mover);
  PieceCode moved = mover;
  const bool promotes = KindOf(mover) == KindPawn && (RankOf(to) == 7 || RankOf(to) == 0);
  if (promotes) moved = white ? WQ : BQ;
  int epSquare = -1;
  if (KindOf(mover) == KindPawn && FileOf(from) != FileOf(to) && c->m_aBoard[to] == Empty) {
    epSquare = SquareOf(FileOf(to), RankOf(from));
    AdjustCount(c, c->m_aBoard[epSquare], -1);
    c->m_aBoard[epSquare] = Empty;
  }
  int rookTo = -1;
  if (KindOf(mover) == KindKing && std::abs(FileOf(to) - FileOf(from)) == 2) {
    const bool kingSide = FileOf(to) > FileOf(from);
    const int rookFrom = SquareOf(kingSide ? 7 : 0, RankOf(from));
    rookTo = SquareOf(kingSide ? 5 : 3, RankOf(from));
    c->m_aBoard[rookTo] = c->m_aBoard[rookFrom];
    c->m_aBoard[rookFrom] = Empty;
  }
  if (c->m_aBoard[to] != Empty) AdjustCount(c, c->m_aBoard[to], -1);
  AdjustCount(c, mover, -1);
  c->m_aBoard[from] = Empty;
  c->m_aBoard[to] = moved;
  AdjustCount(c, moved, +1);
  if (mover == WK) {
    c->m_nWhiteKingFile = static_cast<uint8_t>(FileOf(to));
    c->m_nWhiteKingRank = static_cast<uint8_t>(RankOf(to));
  } else if (mover == BK) {
    c->m_nBlackKingFile = static_cast<uint8_t>(FileOf(to));
    c->m_nBlackKingRank = static_cast<uint8_t>(RankOf(to));
  }
  const int ownKing = white ? c->WhiteKingSquare() : c->BlackKingSquare();
  const bool ownAttacked = ownKing != NoSquare && (white ? IsSquareAttackedByBlack(c, FileOf(ownKing), RankOf(ownKing))
                                                         : IsSquareAttackedByWhite(c, FileOf(ownKing), RankOf(ownKing)));
  if (!ownAttacked) {
    uint8_t check;
    if (rookTo >= 0) {
      const int king = white ? c->BlackKingSquare() : c->WhiteKingSquare();
      check = king != NoSquare && DoesPieceAttackSquare(c, king, rookTo) ? static_cast<uint8_t>(rookTo) : NoSquare;
    } else {
      check = CheckSquareAfter(c, white, to, from, epSquare);
    }
    if (white) {
      c->m_nBlackCheck = check;
      c->m_nWhiteCheck = NoSquare;
    } else {
      c->m_nWhiteCheck = check;
      c->m_nBlackCheck = NoSquare;
    }
  }
  c->m_LastMove = MakeMove(from, to, 0, 0);
  return (promotes && white ? CanBlackCaptureWhiteFigureExcept(c, to) : CanBlackCaptureWhiteFigure(c)) ? 1 : 0;
}

bool DoesExchangeCountQualify(TChessboard* p, uint8_t s, uint8_t* attacker) {
  const int f = FileOf(s), r = RankOf(s);
  uint8_t raw[AttackerListCapacity], list[AttackerListCapacity];
  const uint8_t rawCount = ListWhiteAttackersWithXRays(p, f, r, raw);
  int n = 0;
  const bool sweeping = (p->m_nHeur & SH_SWEEPINGWHITEROOK) != 0;
  for (int i = 0; i < rawCount; ++i)
    if (!sweeping || p->m_aBoard[raw[i] & AttackerSquareMask] == WR) list[n++] = raw[i];
  int a = -1, direct = 0;
  for (int i = 0; i < n; ++i) {
    if (list[i] >= 64) continue;
    ++direct;
    if (a < 0 || PieceValue(p->m_aBoard[list[i]]) < PieceValue(p->m_aBoard[a])) a = list[i];
  }
  if (a < 0) return false;
  *attacker = static_cast<uint8_t>(a);
  const int v = PieceValue(p->m_aBoard[s]), va = PieceValue(p->m_aBoard[a]);
  if (va < v) return true;
  const int bk = p->BlackKingSquare();
  const bool kingNear = bk != NoSquare && KingDistance(bk, s) < 2;
  uint8_t defenders[AttackerListCapacity];
  int d = 0;
  if (p->m_aBoard[a] == WK) {
    if (kingNear) return false;
    TLiftedPiece lifted;
    LiftPiece(&lifted, p, static_cast<uint8_t>(a));
    uint8_t found;
    const bool defended = FindBlackPieceAttacker(p, f, r, &found);
    RestoreLiftedPiece(&lifted);
    if (defended) return false;
  } else if (n == 1) {
    TLiftedPiece lifted;
    LiftPiece(&lifted, p, static_cast<uint8_t>(a));
    d = ListUnpinnedBlackPieceAttackers(p, f, r, defenders);
    RestoreLiftedPiece(&lifted);
  } else {
    d = ListUnpinnedBlackPieceAttackers(p, f, r, defenders);
  }
  if (d == 0) return !(n == 1 && kingNear);
  int cheapest = 99;
  for (int i = 0; i < d; ++i)
    if (defenders[i] < 64) cheapest = std::min<int>(cheapest, PieceValue(p->m_aBoard[defenders[i] & AttackerSquareMask]));
  if (n > 1 && direct >= 2) {
    int a2 = 99;
    for (int i = 0; i < n; ++i)
      if (list[i] < 64 && list[i] != a) a2 = std::min<int>(a2, PieceValue(p->m_aBoard[list[i]]));
    if (a2 < cheapest) return true;
  }
  if (d == 1 && direct >= 2 && va <= cheapest) return !kingNear || direct >= 3;
  return false;
}

uint8_t HasWhiteWinningCapture(TChessboard* p) {
  const uint8_t check = p->m_nWhiteCheck;
  if (check == DoubleCheck) return 0;
  uint8_t a;
  if (check == NoSquare) {
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s]) || !IsFigure(p->m_aBoard[s])) continue;
      if (DoesExchangeCountQualify(p, static_cast<uint8_t>(s), &a) &&
          !PlayWhiteMoveAndTestBlackCaptures(p, a, static_cast<uint8_t>(s)))
        return 1;
    }
    return 0;
  }
  const int w = p->WhiteKingSquare();
  if (w != NoSquare)
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(w) + df, r = RankOf(w) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r)) continue;
        const int s = SquareOf(f, r);
        if (!IsBlackPiece(p->m_aBoard[s]) || !IsFigure(p->m_aBoard[s])) continue;
        if (IsSquareAttackedByBlackIgnoring(p, f, r, w)) continue;
        if (!PlayWhiteMoveAndTestBlackCaptures(p, static_cast<uint8_t>(w), static_cast<uint8_t>(s))) return 1;
      }
  if (DoesExchangeCountQualify(p, check, &a) && !PlayWhiteMoveAndTestBlackCaptures(p, a, check)) return 1;
  return 0;
}

#include "problems/WorkArea.h"
#include "search/PositionProbes.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/PassThreats.h"

namespace {

// White defenders of s with the piece on lifted taken off (its counter lowered).
int DirectWhiteDefendersWithout(TChessboard* p, int s, int lifted, uint8_t* list, int* total) {
  TLiftedPiece record;
  LiftPiece(&record, p, static_cast<uint8_t>(lifted));
  const int n = ListWhiteAttackersWithXRays(p, FileOf(s), RankOf(s), list);
  RestoreLiftedPiece(&record);
  int direct = 0;
  for (int i = 0; i < n; ++i) direct += list[i] < 64;
  *total = n;
  return direct;
}

// The white piece on s holds against the black attacker on a (n black attackers in all).
bool HoldsAgainst(TChessboard* p, int s, int a, int n) {
  uint8_t list[AttackerListCapacity];
  int total = 0;
  const int d = DirectWhiteDefendersWithout(p, s, a, list, &total);
  if (d >= 2 || (d == 1 && n <= 1)) return true;
  const int w = p->WhiteKingSquare();
  if (d == 1 && n >= 2 && total > 0 && (list[0] & AttackerSquareMask) != w) {
    int first = -1;
    for (int i = 0; i < total && first < 0; ++i)
      if (list[i] < 64) first = list[i];
    if (first >= 0 && PieceValue(p->m_aBoard[first]) < PieceValue(p->m_aBoard[a])) return true;
    const int b = p->BlackKingSquare();
    if (total > d && b != NoSquare && IsKingStep(b, s) && n == 2) return true;
  }
  return false;
}

}  // namespace

bool CanBlackQueenStrikeAfterMove(TChessboard* p) {
  const TMove& last = p->m_LastMove;
  for (int q = 0; q < 64; ++q) {
    if (p->m_aBoard[q] != BQ) continue;
    if (last.to < 64 && CanPieceCaptureOn(p, last.to, static_cast<uint8_t>(q))) return true;
    const int from = last.from;
    if (from >= 64 || from == q || !AreOnOneLine(q, from) || !IsPathClear(p, q, from)) continue;
    const int df = Sign(FileOf(from) - FileOf(q)), dr = Sign(RankOf(from) - RankOf(q));
    for (int f = FileOf(from) + df, r = RankOf(from) + dr; IsOnBoard(f, r); f += df, r += dr) {
      const PieceCode c = p->At(f, r);
      if (c == Empty) continue;
      if ((df && dr) ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c)) return true;
      break;
    }
  }
  return false;
}

uint8_t FindWhitePieceBlackCanWin(TChessboard* p) {
  const uint8_t check = p->m_nBlackCheck;
  const int b = p->BlackKingSquare();
  const bool oneQueen = p->m_aCounts[CntBlackQueens] == 1 && !p->WhiteToMove();
  if (check == NoSquare) {
    for (PieceCode kind : {WQ, WR, WB, WN})
      for (int s = 0; s < 64; ++s) {
        if (p->m_aBoard[s] != kind) continue;
        uint8_t a[AttackerListCapacity];
        const int n = ListUnpinnedBlackAttackers(p, FileOf(s), RankOf(s), a);
        for (int i = 0; i < n; ++i) {
          const int sq = a[i] & AttackerSquareMask;
          const PieceCode c = p->m_aBoard[sq];
          bool wins;
          if (c == BK) {
            wins = !IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
          } else if (kind == WQ || kind == WR) {
            const bool cheaper = kind == WQ ? c != BQ : (c != BR && c != BQ);
            if (cheaper) {
              wins = true;
            } else {
              TLiftedPiece record;
              LiftPiece(&record, p, static_cast<uint8_t>(sq));
              uint8_t d[AttackerListCapacity];
              const int m = ListUnpinnedWhiteAttackers(p, FileOf(s), RankOf(s), d);
              RestoreLiftedPiece(&record);
              wins = m == 0 || (m == 1 && (d[0] & AttackerSquareMask) == p->WhiteKingSquare() && n >= 2);
            }
          } else if (c == BP) {
            wins = true;
          } else {
            wins = !HoldsAgainst(p, s, sq, n);
          }
          if (!wins) continue;
          if ((kind == WB || kind == WN) && oneQueen && c != BQ && CanBlackQueenStrikeAfterMove(p)) continue;
          return static_cast<uint8_t>(s);
        }
      }
    return NoSquare;
  }
  int best = -1, bestValue = -1;
  if (check < 64 && IsFigure(p->m_aBoard[check])) {
    uint8_t a[AttackerListCapacity];
    const int n = ListUnpinnedBlackAttackers(p, FileOf(check), RankOf(check), a);
    for (int i = 0; i < n; ++i) {
      const int sq = a[i] & AttackerSquareMask;
      if (HoldsAgainst(p, check, sq, n)) continue;
      const PieceCode kind = p->m_aBoard[check];
      if ((kind == WB || kind == WN) && oneQueen && p->m_aBoard[sq] != BQ && CanBlackQueenStrikeAfterMove(p)) continue;
      best = check;
      bestValue = PieceValue(kind);
      break;
    }
  }
  if (b != NoSquare)
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(b) + df, r = RankOf(b) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r)) continue;
        const int s = SquareOf(f, r);
        if (!IsWhitePiece(p->m_aBoard[s]) || !IsFigure(p->m_aBoard[s])) continue;
        if (IsSquareCoveredByWhiteIgnoring(p, f, r, b)) continue;
        if (PieceValue(p->m_aBoard[s]) > bestValue) {
          best = s;
          bestValue = PieceValue(p->m_aBoard[s]);
        }
      }
  return best < 0 ? NoSquare : static_cast<uint8_t>(best);
}

uint8_t ListCapturableBlackPieces(TChessboard* p, uint8_t* squares, uint8_t* flags) {
  uint8_t n = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || !IsFigure(c)) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (IsSquareAttackedByBlack(p, f, r)) {
      bool listed = IsSquareAttackedByWhitePawn(p, f, r);
      if (!listed && c == BQ) {
        uint8_t list[AttackerListCapacity];
        const int k = ListWhiteAttackersWithXRays(p, f, r, list);
        for (int i = 0; i < k && !listed; ++i) listed = list[i] < 64 && PieceValue(p->m_aBoard[list[i]]) < 6;
      }
      if (listed) {
        squares[n] = static_cast<uint8_t>(s);
        flags[n++] = 1;
      }
      continue;
    }
    uint8_t a[AttackerListCapacity];
    const int k = ListUnpinnedWhiteAttackers(p, f, r, a);
    if (k == 0) continue;
    int cheapest = 99;
    for (int i = 0; i < k; ++i) cheapest = std::min<int>(cheapest, PieceValue(p->m_aBoard[a[i] & AttackerSquareMask]));
    const uint8_t flag = cheapest < PieceValue(c) ? 1 : 0;
    if (!flag && k == 1) {
      TLiftedPiece record;
      LiftPiece(&record, p, a[0] & AttackerSquareMask);
      const bool defended = IsSquareAttackedByBlack(p, f, r);
      RestoreLiftedPiece(&record);
      if (defended) continue;
    }
    squares[n] = static_cast<uint8_t>(s);
    flags[n++] = flag;
  }
  return n;
}

bool HasCapturableBlackPiece(TChessboard* p) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || !IsFigure(c)) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (IsSquareAttackedByBlack(p, f, r)) {
      if (IsSquareAttackedByWhitePawn(p, f, r)) return true;
      if (c == BQ) {
        uint8_t list[AttackerListCapacity];
        const int k = ListWhiteAttackersWithXRays(p, f, r, list);
        for (int i = 0; i < k; ++i)
          if (list[i] < 64 && PieceValue(p->m_aBoard[list[i]]) < 6) return true;
      }
      continue;
    }
    uint8_t attacker;
    if (FindUnpinnedWhiteAttacker(p, f, r, &attacker)) return true;
  }
  return false;
}

bool CanWhiteCaptureBlackPiece(TChessboard* p) {
  const int mode = p->m_nOneColourPlay & 3;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BK) continue;
    const int parity = (FileOf(s) + RankOf(s)) & 1;
    if (mode == 1 && parity != 1) continue;
    if (mode == 2 && parity != 0) continue;
    if (CanWhiteCaptureOn(p, FileOf(s), RankOf(s))) return true;
  }
  return false;
}

uint8_t ClassifyWhiteCapturesOnSquares(TChessboard* p, const TSquareSet* squares) {
  uint8_t answer = 0;
  for (int i = 0; i < squares->m_nCount; ++i) {
    const int s = squares->m_aSquares[i];
    if (!CanWhiteCaptureOn(p, FileOf(s), RankOf(s))) continue;
    if (SquareRingTable[s] == 0) return 2;
    answer = 1;
  }
  return answer;
}

bool IsListedUnblockGuardSquare(const TChessboard* p, uint8_t square) {
  if (!(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) || !p->m_pWorkArea) return false;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  for (int i = 0; i < wa->m_nUnblockGuardCount && i < 8; ++i)
    if (p->m_aUnblockGuards[i] == square && wa->m_aUnblockGuardSquares[i] == square) return true;
  return false;
}
