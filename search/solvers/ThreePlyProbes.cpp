#include "search/solvers/ThreePlyProbes.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "board/Attacks.h"
#include "board/Evasions.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/MateThreatCaptures.h"
#include "search/predicates/MateImpossible.h"
#include "search/solvers/ShortMateSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;

bool SameMoveOf(const TMove& a, const TMove& b) {
  return a.from == b.from && a.to == b.to && a.Promotion() == b.Promotion();
}

bool IsListed(const TMove* list, int count, const TMove& m) {
  return std::any_of(list, list + count, [&](const TMove& x) { return SameMoveOf(x, m); });
}

bool IsCorner(int s) { return s == 0 || s == 7 || s == 56 || s == 63; }

}  // namespace

int AddWhiteKingMovesToDistanceTwo(const TChessboard* p, TMove* list, int count) {
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (wk >= 64 || bk >= 64) return count;
  TMove king[PieceMoveCapacity];
  const int n = GenerateWhiteKingMoves(p, FileOf(wk), RankOf(wk), king);
  const int listed = count;
  for (int i = 0; i < n && count < MaxMoves; ++i)
    if (KingDistance(king[i].to, bk) == 2 && !IsListed(list, listed, king[i])) list[count++] = king[i];
  return count;
}

int KeepCapturesOfBlackFigures(const TChessboard* p, TMove* list, int count) {
  const uint8_t bk = p->BlackKingSquare();
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const int t = list[i].to;
    const PieceCode c = p->m_aBoard[t];
    const PieceCode k = KindOf(c);
    if (!IsBlackPiece(c) || k == KindKing || k == KindPawn || bk >= 64) continue;
    bool guards = false;
    for (int s = 0; s < 64 && !guards; ++s)
      guards = s != t && KingDistance(s, bk) <= 1 && DoesPieceAttackSquare(p, s, t);
    if (guards) list[kept++] = list[i];
  }
  return kept;
}

int BuildExtendedWhiteCandidates(const TChessboard* p, TMove* out) {
  int count = GenerateWhiteMoves(p, out);
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (wk < 64 && bk < 64 && KingDistance(wk, bk) <= 3) count = AddWhiteKingMovesToDistanceTwo(p, out, count);
  const int main = count;
  for (int s = 0; s < 64 && count < MaxMoves; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    TMove caps[PieceMoveCapacity];
    int k = GenerateWhitePieceCaptures(p, static_cast<uint8_t>(s), caps);
    k = KeepCapturesOfBlackFigures(p, caps, k);
    for (int i = 0; i < k && count < MaxMoves; ++i)
      if (!IsListed(out, main, caps[i]) && !IsListed(out + main, count - main, caps[i])) out[count++] = caps[i];
  }
  return count;
}

namespace {

// Legal black replies of c (filtered).
uint8_t LegalReplies(TChessboard* c, TMove* out) {
  const uint8_t n = BlackRepliesOrEvasions(c, out);
  return FilterLegalBlackMoves(c, out, n);
}

// The forced-reply test of one candidate made on c.
bool IsSingleReplyMated(TChessboard* c) {
  TMove replies[MaxMoves];
  const uint8_t n = LegalReplies(c, replies);
  const bool check = c->m_nBlackCheck != NoSquare;
  if (n == 0) return check;
  if (n >= 2) return false;
  const TMove& r = replies[0];
  const bool kingMove = r.from == c->BlackKingSquare();
  const bool qualifies = ((!kingMove || IsCorner(r.to)) && c->m_aBoard[r.to] == Empty) ||
                         (!check && CountBlackKingFlightSquares(c) <= 1);
  if (!qualifies) return false;
  TChessboard* g = ChildOf(c);
  const uint8_t made = MakeBlackMove(g, r, 0);
  if (made == BlackMoveRefused) return check;
  return made == BlackMoveMade && IsMateInOne(g);
}

template <bool Extended>
bool ForcedReplyMate(TChessboard* p) {
  if (!HasBoardStack(p) || p->m_shPliesLeft < 2) return false;
  if (Extended) {
    const uint8_t known = ProbeRegisterForMate(p, 3);
    if (known == ProbeMate) return true;
    if (known == ProbeNoMate) return false;
  }
  TMove moves[MaxMoves];
  const int n = Extended ? BuildExtendedWhiteCandidates(p, moves) : GenerateWhiteMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove probe[MaxMoves];
    // A mate at once returns without filing.
    if (c->m_nBlackCheck != NoSquare && LegalReplies(c, probe) == 0) return true;
    if (!IsSingleReplyMated(c)) continue;
    if (MayStoreInRegister(p)) StoreSolverResult(p, 3, true);
    return true;
  }
  return false;
}

// Every reply of the move made on c is mated in one (no reply: Black is in check). *deep is
// left alone; *legal tells whether some reply was accepted.
bool EveryReplyMatedInOne(TChessboard* c) {
  TMove replies[MaxMoves];
  const uint8_t k = BlackRepliesOrEvasions(c, replies);
  bool legal = false;
  for (int j = 0; j < k; ++j) {
    TChessboard* g = ChildOf(c);
    const uint8_t made = MakeBlackMove(g, replies[j], 0);
    if (made == BlackMoveRefused) continue;
    legal = true;
    if (made != BlackMoveMade || !IsMateInOne(g)) return false;
  }
  return legal || c->m_nBlackCheck != NoSquare;
}

// A second white move (made on h) refutes the reply: checks leaving at most two replies, each
// mated in one; a marked threat capture also when the king has at most one flight and every
// reply is mated.
bool DoesSecondMoveRefute(TChessboard* h, bool marked) {
  TMove replies[MaxMoves];
  const uint8_t n = LegalReplies(h, replies);
  if (n == 0) return h->m_nBlackCheck != NoSquare;
  if (n <= 2) {
    for (int i = 0; i < n; ++i) {
      TChessboard* k = ChildOf(h);
      if (MakeBlackMove(k, replies[i], 0) != BlackMoveMade || !IsMateInOne(k)) return false;
    }
    return true;
  }
  return marked && CountBlackKingFlightSquares(h) <= 1 && IsBlackMatedAfterEveryReply(h);
}

}  // namespace

bool IsMateInTwoWithForcedReplyExtended(TChessboard* position) { return ForcedReplyMate<true>(position); }
bool IsMateInTwoWithForcedReply(TChessboard* position) { return ForcedReplyMate<false>(position); }

bool IsMateInTwoExtended(TChessboard* p) {
  if (!HasBoardStack(p) || p->m_shPliesLeft < 2) return false;
  const uint8_t known = ProbeRegisterForMate(p, 3);
  if (known == ProbeMate) return true;
  if (known == ProbeNoMate) return false;
  TMove moves[MaxMoves];
  const int n = BuildExtendedWhiteCandidates(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    if (!EveryReplyMatedInOne(c)) continue;
    if (MayStoreInRegister(p)) StoreSolverResult(p, 3, true);
    return true;
  }
  return false;
}

bool IsMateInThreeByForcingMoves(TChessboard* p) {
  if (!HasBoardStack(p) || p->m_shPliesLeft < 3) return false;
  const uint8_t known = ProbeRegisterForMate(p, 5);
  if (known == ProbeMate) return true;
  if (known == ProbeNoMate) return false;
  TMove moves[MaxMoves];
  const int n = BuildExtendedWhiteCandidates(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t k = BlackRepliesOrEvasions(c, replies);
    bool deep = false, legal = false, fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      legal = true;
      if (made != BlackMoveMade || g->m_shPliesLeft <= 1) {
        fails = made != BlackMoveMade || !IsMateInOne(g);
        continue;
      }
      if (IsMateInOne(g)) continue;
      deep = true;
      TMove second[MaxMoves];
      int m = GenerateWhiteMoves(g, second);
      std::bitset<MaxMoves> marked;
      if (g->m_aBoard[replies[j].to] != BK) {
        TMove threats[MaxMoves];
        const int t = ListMateThreatCapturesOfMovedPiece(g, threats);
        for (int x = 0; x < t && m < MaxMoves; ++x) {
          marked.set(m);
          second[m++] = threats[x];
        }
      }
      bool refuted = false;
      for (int s = 0; s < m && !refuted; ++s) {
        TChessboard* h = ChildOf(g);
        if (!MakeWhiteMove(h, second[s])) continue;
        if (!marked.test(s) && h->m_nBlackCheck == NoSquare) continue;
        refuted = DoesSecondMoveRefute(h, marked.test(s));
      }
      fails = !refuted;
    }
    if (fails) continue;
    if (!legal && c->m_nBlackCheck == NoSquare) continue;
    if (MayStoreInRegister(p)) StoreSolverResult(p, deep ? 5 : 3, true);
    return true;
  }
  return false;
}

// ---- Line repetition --------------------------------------------------------------------------

uint8_t GetBlackCastlingRights(const TChessboard* position) { return LineCastlingRights(position, false); }

namespace {

// The move that produced p (from its parent) is reversible: no pawn on its destination and no
// capture.
bool IsReversible(const TChessboard* p) {
  const TMove& m = p->m_LastMove;
  if (m.to >= 64 || !p->m_pParent) return false;
  if (KindOf(p->m_aBoard[m.to]) == KindPawn) return false;
  return m.from == m.to || p->m_pParent->m_aBoard[m.to] == Empty;
}

}  // namespace

bool IsLineRepetition(const TChessboard* p0) {
  const TChessboard* p1 = p0->m_pParent;
  const TChessboard* p2 = p1 ? p1->m_pParent : nullptr;
  const TChessboard* p3 = p2 ? p2->m_pParent : nullptr;
  const TChessboard* a = p3 ? p3->m_pParent : nullptr;
  if (!a) return false;
  if (!IsReversible(p0) || !IsReversible(p1) || !IsReversible(p2) || !IsReversible(p3)) return false;
  const uint16_t stipulation = p0->m_pProblem ? p0->m_pProblem->m_shPlies2 : 0;
  for (;;) {
    if (std::memcmp(p0->m_aBoard, a->m_aBoard, 64) == 0 && GetBlackCastlingRights(p0) == GetBlackCastlingRights(a))
      return a->m_shPliesLeft != 0 && a->m_shPliesLeft <= stipulation;
    const TChessboard* up = a->m_pParent;
    if (!up || !up->m_pParent) return false;
    if (!IsReversible(a) || !IsReversible(up)) return false;
    a = up->m_pParent;
  }
}
