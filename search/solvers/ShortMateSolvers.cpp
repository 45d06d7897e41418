#include "search/solvers/ShortMateSolvers.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/SolverPredicates.h"
#include "search/solvers/SolverMoves.h"

// ---- Register steps --------------------------------------------------------------------------

bool IsPositionKeyedByBoard(const TChessboard* position) { return IsRegisterKeyCanonical(position); }

uint8_t ProbeRegisterForMate(TChessboard* position, uint16_t reach) {
  return ProbeSolverVerdict(position, std::min<uint16_t>(position->m_shPliesLeft, reach));
}

bool MayStoreInRegister(const TChessboard* position) { return RegisterInsertGuard(position); }

void StoreSolverResult(TChessboard* position, uint16_t count, bool mate) { FileSolverVerdict(position, count, mate); }

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::ClampedCopy;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

bool KingStep(int a, int b) { return KingDistance(a, b) == 1; }

// Appends the captures of every white piece that the list does not hold yet, up to MaxMoves.
int AppendWhiteCaptures(const TChessboard* g, TMove* moves, int count) {
  for (int s = 0; s < 64 && count < MaxMoves; ++s) {
    if (!IsWhitePiece(g->m_aBoard[s])) continue;
    TMove caps[PieceMoveCapacity];
    const int k = GenerateWhitePieceCaptures(g, static_cast<uint8_t>(s), caps);
    for (int i = 0; i < k && count < MaxMoves; ++i) {
      const bool known = std::any_of(moves, moves + count, [&](const TMove& m) {
        return m.from == caps[i].from && m.to == caps[i].to && m.Promotion() == caps[i].Promotion();
      });
      if (!known) moves[count++] = caps[i];
    }
  }
  return count;
}

// White has a castling move (the first level leaves it out).
bool HasCastlingMove(const TChessboard* p) {
  if (p->m_nWhiteCheck != NoSquare) return false;
  const uint8_t wk = p->WhiteKingSquare();
  if (wk != 4) return false;
  TMove moves[MaxMoves];
  const int n = GenerateWhiteMoves(p, moves);
  for (int i = 0; i < n; ++i)
    if (moves[i].from == wk && std::abs(FileOf(moves[i].to) - FileOf(wk)) == 2) return true;
  return false;
}

// The second white move (made on h from g) is forcing.
bool IsForcingSecondMove(const TChessboard* g, const TChessboard* h, const TMove& m2, bool c) {
  if (h->m_nBlackCheck != NoSquare) return true;
  const uint8_t t = m2.to;
  if (g->m_aBoard[t] != Empty && t != m2.from) {
    if (IsSquareOnWhitePinLine(h, t)) return true;
    const PieceCode piece = h->m_aBoard[t];
    if ((KindOf(piece) == KindBishop || KindOf(piece) == KindRook || KindOf(piece) == KindQueen) &&
        DoesWhiteSliderXRayBlackKing(h, t))
      return true;
  }
  if (c) return true;
  if (m2.Promotion() == KindQueen) {
    const uint8_t bk = h->BlackKingSquare();
    TChessboard* hh = const_cast<TChessboard*>(h);
    if (bk < 64 && KingStep(bk, t) && !IsSquareCoveredByWhiteIgnoring(hh, FileOf(t), RankOf(t), bk)) return false;
    uint8_t attacker = 0;
    return !FindUnpinnedBlackPieceAttacker(h, FileOf(t), RankOf(t), &attacker);
  }
  return false;
}

// Test of a forcing second move (h, Black to move). Deep: the reach of the five-move solver.
template <bool Deep>
bool IsForcingMoveDecisive(TChessboard* h, bool c) {
  TMove replies[MaxMoves];
  uint8_t n = BlackRepliesOrEvasions(h, replies);
  n = FilterLegalBlackMoves(h, replies, n);
  if (n == 0) return h->m_nBlackCheck != NoSquare;
  if (n > 2 && h->m_nBlackCheck != NoSquare) return false;
  for (int i = 0; i < n; ++i) {
    TChessboard* k = ChildOf(h);
    if (MakeBlackMove(k, replies[i], 0) != BlackMoveMade) return false;
    if (IsMateInOne(k)) continue;
    if (!Deep || n <= 2 || k->m_shPliesLeft <= 1) return false;
    if (!CanWhiteTakeCheckingMover(k) && !c) return false;
    if (!MatesInOneOrTwo(k)) return false;
  }
  return true;
}

// The single left-over reply of the first move made on c: answered by a white pawn capture on
// its destination after which every black reply loses quickly.
bool IsLeftOverReplyAnswered(TChessboard* c, const TMove& left) {
  TChessboard* g = ChildOf(c);
  if (MakeBlackMove(g, left, 0) != BlackMoveMade) return false;
  TMove moves[MaxMoves];
  const int n = GenerateWhiteMoves(g, moves);
  for (int i = 0; i < n; ++i) {
    if (moves[i].to != left.to || KindOf(g->m_aBoard[moves[i].from]) != KindPawn) continue;
    if (FileOf(moves[i].from) == FileOf(moves[i].to)) continue;
    TChessboard* h = ChildOf(g);
    if (MakeWhiteMove(h, moves[i]) && DoAllBlackRepliesLoseQuickly(h)) return true;
  }
  return false;
}

// Deep: the five-move solver (reach 9, deep second level, left-over reply); else the
// three-move one (reach 5).
template <bool Deep>
bool SearchShortMate(TChessboard* p, bool* deepMate) {
  TMove moves[MaxMoves];
  const uint8_t count = WhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < count; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t k = BlackRepliesOrEvasions(c, replies);
    if (k == 0) {
      if (c->m_nBlackCheck == NoSquare) continue;
      *deepMate = false;
      return true;
    }
    bool deep = false, legal = false, fails = false;
    int leftOver = -1;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      legal = true;
      if (made != BlackMoveMade) {
        fails = true;
        break;
      }
      if (IsMateInOne(g)) continue;
      if (g->m_shPliesLeft <= 1) {
        fails = true;
        break;
      }
      deep = true;
      const bool canTake = Deep && CanWhiteTakeCheckingMover(g);
      TMove second[MaxMoves];
      int n;
      if (canTake) {
        n = WhiteMovesOrEvasions(g, second);
      } else {
        n = GenerateWhiteMoves(g, second);
        n = AppendWhiteCaptures(g, second, n);
      }
      bool refuted = false;
      for (int s = 0; s < n && !refuted; ++s) {
        TChessboard* h = ChildOf(g);
        if (!MakeWhiteMove(h, second[s])) continue;
        if (!IsForcingSecondMove(g, h, second[s], canTake)) continue;
        refuted = IsForcingMoveDecisive<Deep>(h, canTake);
      }
      if (refuted) continue;
      if (!canTake || leftOver >= 0) {
        fails = true;
        break;
      }
      leftOver = j;
    }
    if (fails) continue;
    if (leftOver >= 0) {
      if (!IsLeftOverReplyAnswered(c, replies[leftOver])) continue;
    } else if (!legal && c->m_nBlackCheck == NoSquare) {
      continue;  // stalemate
    }
    *deepMate = deep;
    return true;
  }
  return false;
}

template <bool Deep>
bool SolveShortMate(TChessboard* p, bool lookup) {
  if (!HasBoardStack(p) || p->m_shPliesLeft < 3) return false;
  if (lookup) {
    const uint8_t known = ProbeRegisterForMate(p, Deep ? 9 : 5);
    if (known == ProbeMate) return true;
    if (known == ProbeNoMate) return false;
  }
  bool deep = false;
  const bool mate = SearchShortMate<Deep>(p, &deep);
  // The first level leaves castling out: without it the search proves no mate in two only when
  // White cannot castle.
  if (MayStoreInRegister(p) && (mate || !HasCastlingMove(p)))
    StoreSolverResult(p, mate && deep ? (Deep ? 9 : 5) : 3, mate);
  return mate;
}

}  // namespace

bool IsMateInFive(TChessboard* position) { return SolveShortMate<true>(position, true); }
bool IsMateInFiveWithoutLookup(TChessboard* position) { return SolveShortMate<true>(position, false); }
bool IsMateInThreeExtended(TChessboard* position) { return SolveShortMate<false>(position, true); }
