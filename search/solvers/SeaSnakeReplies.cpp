#include "search/solvers/SeaSnakeReplies.h"

#include <cstdlib>

#include "search/predicates/CaptureTests.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/PositionTests.h"
#include "search/nodes/MateSearchCore.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/FigureReturnProbes.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/solvers/PawnPromotion.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;

// The reply starts on a square of the sea-snake record with the watched piece on it.
bool IsSnakeMove(const TChessboard* p, const TMove& m) {
  const TSpecialHeuristicRecord& r = p->m_pWorkArea->m_SpecialHeuristicRecord;
  return (m.from == r.m_nFirstSquare || m.from == r.m_nSecondSquare) && p->m_aBoard[m.from] == r.m_nPieceCode;
}
bool LeavesSnakeSquares(const TChessboard* p, const TMove& m) {
  const TSpecialHeuristicRecord& r = p->m_pWorkArea->m_SpecialHeuristicRecord;
  return m.to != r.m_nFirstSquare && m.to != r.m_nSecondSquare;
}

// A black pawn on the second rank diagonally next to dest may take on it.
bool IsPawnFreeToTake(const TChessboard* p, int pawn, int dest) {
  if (p->m_aBoard[pawn] != BP) return false;
  const int k = p->BlackKingSquare();
  if (k == NoSquare || !AreOnOneLine(pawn, k)) return true;
  const int kf = FileOf(k), kr = RankOf(k);
  if ((FileOf(dest) - FileOf(pawn)) * (RankOf(pawn) - kr) == (RankOf(dest) - RankOf(pawn)) * (FileOf(pawn) - kf)) return true;
  return !IsPinnedAgainstBlackKing(p, FileOf(pawn), RankOf(pawn));
}

enum class TStep { Answered, Saving, Decide };

// Steps 1 to 4 of the reply loop for reply m of p, made on *g.
TStep CommonSteps(TChessboard* p, const TMove& m, TChessboard** out) {
  if (p->m_aBoard[m.from] == BP && !m.IsPass() && p->m_aBoard[m.to] == Empty) return TStep::Answered;
  TChessboard* g = ChildOf(p);
  *out = g;
  const uint8_t made = MakeBlackMove(g, m, 0);
  if (made == BlackMoveRefused) return TStep::Answered;
  if (made != BlackMoveMade) return TStep::Saving;
  if ((m.flags & PromotionMask) && !CanWhiteCaptureOn(g, FileOf(m.to), RankOf(m.to))) return TStep::Saving;
  g->m_nHeur &= ~SH_SEASNAKE;
  g->m_nHeurParams = ComputeHeurParams(g);
  const bool snakeLeaves = IsSnakeMove(p, m) && LeavesSnakeSquares(p, m);
  if (snakeLeaves ? LookForQuickerMateUpTo6(g) : LookForQuickerMateUpTo5(g)) return TStep::Answered;
  return TStep::Decide;
}

}  // namespace

bool HasBlackReplyAfterCheckerCapture(TChessboard* p) {
  if (!HasBoardStack(p)) return true;
  TMove moves[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* g = nullptr;
    if (CommonSteps(p, moves[i], &g) != TStep::Answered) return true;
  }
  return false;
}

bool HasBlackReplyAfterCheckEvasion(TChessboard* p) {
  if (!HasBoardStack(p) || !p->m_pParent) return true;
  const uint8_t c = p->m_pParent->m_LastMove.to, o = p->m_pParent->m_LastMove.from;
  TMove moves[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(p, moves);
  const TSolverWorkArea* wa = p->m_pWorkArea;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (m.from == c && m.to == o) continue;
    TChessboard* g = nullptr;
    const TStep step = CommonSteps(p, m, &g);
    if (step == TStep::Answered) continue;
    if (step == TStep::Saving) return true;
    const bool capture = !m.IsPass() && p->m_aBoard[m.to] != Empty;
    if (m.from == c && !capture) {
      if (g->m_nWhiteCheck != NoSquare && !CanWhiteCaptureOn(g, FileOf(m.to), RankOf(m.to))) return true;
      if (HasWhiteImmediateMate(g, m.to, o)) continue;
      int budget = 9;
      if (RankOf(m.to) == 0 && p->m_aCounts[CntBlackPawns] > 0)
        for (int side : {-1, 1}) {
          const int f = FileOf(m.to) + side;
          if (f >= 0 && f <= 7 && IsPawnFreeToTake(p, SquareOf(f, 1), m.to)) budget = 11;
        }
      bool secondRankPawn = false;
      for (int s = 8; s < 16; ++s) secondRankPawn |= p->m_aBoard[s] == BP;
      if (wa->m_nSeaSnakeMoves == 0 || !secondRankPawn) return true;
      if (CanMateBeforeFigureReturnsWithPromotions(g, static_cast<uint16_t>(budget), m.to, o)) continue;
      return true;
    }
    if (!IsSnakeMove(p, m) || capture) return true;
    if (CanWhitePromoteSeventhRankPawn(g)) continue;
    if (!LeavesSnakeSquares(p, m) && HasWhiteImmediateMate(g, c, o)) continue;
    return true;
  }
  return false;
}
