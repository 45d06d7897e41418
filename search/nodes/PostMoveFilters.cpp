// The heuristic judgement of a white move: the filters after a white move of the plain white
// node and the tests of a first move by the pass drivers (pass 1 only; the node or driver
// counts a rejected move as doubtful).

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingZone.h"
#include "problems/WorkArea.h"
#include "search/nodes/MateSearchCore.h"
#include "search/nodes/PostMoveFilters.h"

namespace {

// Bit 7 of a black move's flags: the position solver marked the reply.
constexpr uint8_t SolverMarkedReply = 0x80;

bool IsFigure(PieceCode code) { return code != Empty && KindOf(code) >= KindBishop && KindOf(code) != KindKing; }
bool Adjacent(int a, int b) { return a != b && KingDistance(a, b) == 1; }
bool OnDiagonal(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == dr || df == -dr);
}
int BlackFigures(const TChessboard* c) {
  return c->m_aCounts[CntBlackQueens] + c->m_aCounts[CntBlackRooks] + c->m_aCounts[CntBlackBishops] +
         c->m_aCounts[CntBlackKnights];
}
int WhiteFigures(const TChessboard* c) {
  return c->m_aCounts[CntWhiteQueens] + c->m_aCounts[CntWhiteRooks] + c->m_aCounts[CntWhiteBishops] +
         c->m_aCounts[CntWhiteKnights];
}

// Filter 1, captures: a capture of a black figure that the black king's flights leave
// unanswered switches the sweeping rook off for the child's subtree. (The rook-move part of
// this filter waits for its blocker test; without it no move is rejected here.)
void SweepingRookAfterCapture(TChessboard* c, const TChessboard* p) {
  const TMove& m = c->m_LastMove;
  const int t = m.to, bk = c->BlackKingSquare();
  if (bk >= 64 || !IsFigure(p->m_aBoard[t])) return;
  const bool fresh = t > 7 || (p->m_pParent && (t != p->m_LastMove.to || !p->m_LastMove.Promotion()));
  if (!fresh || !HasBlackKingFlightSquare(c, FileOf(bk), RankOf(bk))) return;
  const bool kingTakes = Adjacent(bk, t) && !IsSquareCoveredByWhiteIgnoring(c, FileOf(t), RankOf(t), bk);
  bool retaken = kingTakes;
  if (c->m_nBlackCheck == NoSquare || c->m_nBlackCheck == t) {
    uint8_t attacker = NoSquare;
    retaken = retaken || FindUnpinnedBlackPieceAttacker(c, FileOf(t), RankOf(t), &attacker);
  }
  if (!retaken) c->m_nHeur &= ~SH_SWEEPINGWHITEROOK;
}

// The judgement of a white move made on the child: the heuristic bit that rejects it, or 0.
// It may switch the sweeping rook off in the child and mark a figure lost to Black.
uint32_t JudgeWhiteMove(TChessboard* c, const TChessboard* p, TSolverWorkArea* wa) {
  const uint32_t heur = c->m_nHeur;
  const TMove& m = c->m_LastMove;
  if (m.from >= 64 || m.to >= 64) return 0;

  // Sweeping rook.
  if ((heur & SH_SWEEPINGWHITEROOK) && (BlackFigures(c) > 0 || WhiteFigures(c) == 0)) SweepingRookAfterCapture(c, p);

  // Under the strict edge rule a bishop keeps to the black king's diagonals.
  const int bk = c->BlackKingSquare();
  if ((heur & SH_KEEPKINGONTHEEDGE) && (heur & SH_DONTLEAVEMAINDIAGONAL) && wa->m_bEdgeStrict && bk < 64 &&
      c->m_aBoard[m.to] == WB && OnDiagonal(m.from, bk) && !OnDiagonal(m.to, bk))
    return SH_DONTLEAVEMAINDIAGONAL;

  // After a black reply that the position solver marked: the unblock guards, and a figure
  // lost to Black.
  const TChessboard* pp = p->m_pParent;
  if (!pp || !(p->m_LastMove.flags & SolverMarkedReply)) return 0;
  if (wa->m_bPromotedStrict && (heur & SH_DONTLETFIGUREUNBLOCK)) {
    const int guards = wa->m_nUnblockGuardCount < 8 ? wa->m_nUnblockGuardCount : 8;
    for (int i = 0; i < guards; ++i)
      if (c->m_aUnblockGuards[i] != NoSquare && c->m_aUnblockGuards[i] != wa->m_aUnblockGuardSquares[i])
        return SH_DONTLETFIGUREUNBLOCK;
  }
  if ((heur & SH_DONTLOSEANYFIGURES) && p->m_LastMove.to < 64) {
    const PieceCode taken = pp->m_aBoard[p->m_LastMove.to];
    if (IsFigure(taken) && IsWhitePiece(taken)) c->m_shFlags2 |= PF2_FigureLostToBlack;
  }
  return 0;
}

}  // namespace

uint32_t PostMoveFilterVerdict(TChessboard* c) {
  const TChessboard* p = c->m_pParent;
  TSolverWorkArea* wa = c->m_pWorkArea;
  if (!p || !wa || p->m_nPass != 1) return 0;
  return JudgeWhiteMove(c, p, wa);
}

bool ApplyPostMoveFilters(TChessboard* c) { return PostMoveFilterVerdict(c) == 0; }

uint32_t TestFirstMoveHeuristics(TChessboard* c) {
  const TChessboard* p = c->m_pParent;
  TSolverWorkArea* wa = c->m_pWorkArea;
  if (!p || !wa || p->m_nPass != 1) return 0;
  return JudgeWhiteMove(c, p, wa);
}
