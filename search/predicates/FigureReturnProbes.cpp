#include "search/predicates/FigureReturnProbes.h"

#include "board/Move.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/nodes/MateSearchCore.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/QuickMateProbes.h"
#include "search/predicates/ShortSolves.h"
#include "search/predicates/TrialMoves.h"
#include "search/WhiteMoveSteps.h"
#include "search/solvers/PositionSolver.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"
#include "search/sorters/BlackReplySorter.h"

namespace {

using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

constexpr int PlyBonus = 6;
constexpr int HangingPenalty = 4;

// The temporary register holds a mate within the position's plies. Positions whose rights the
// board does not show (a pending en-passant take, castling rights) are not looked up.
bool IsMateInRegister(TChessboard* p) {
  if (p->m_shPliesAtRoot <= 9) return false;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const bool limitedQuickerMate = wa->m_nQuickerMateNesting != 0 && wa->m_shQuickerMateMoves != 0;
  if (p->m_shPliesLeft <= 2 && !limitedQuickerMate) return false;
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !IsBoardKeyExact(p)) return false;
  TOneColourPlayMark mark(p);
  return mark.IsKeyUsable() && reg->Find(p->m_shPliesLeft, p, p->m_nHeur, p->m_nHeurParams) == 1;
}

bool HasQuickerMateWithinBudget(TChessboard* p, uint16_t budget) {
  if (budget >= 9) return LookForQuickerMateUpTo5(p);
  if (budget >= 7) return LookForQuickerMateUpTo4(p);
  if (budget >= 5) return LookForQuickerMateUpTo3(p);
  return false;
}

// The six-ply bonus of a white move played on child c of p.
template <bool WithPromotions>
int BonusOf(TChessboard* p, TChessboard* c, const TMove& move, uint16_t budget, bool promotion) {
  const uint8_t promoted = p->m_LastMove.to;
  if constexpr (WithPromotions) {
    if (move.Promotion() == KindQueen && !CanBlackTakeUnitOn(c, move.to)) {
      const TChessboard* before = p->m_pParent;
      const bool tookFigure = before && promoted < 64 && KindOf(before->m_aBoard[promoted]) >= KindBishop;
      if (!tookFigure) return PlyBonus;
    }
    if (!promotion || move.to != promoted || CanBlackTakeUnitOn(c, move.to) || budget < 7) return 0;
    TChessboard* before = p->m_pParent;
    if (!before || before->m_nBlackCheck != NoSquare) return 0;
    if (before->m_LastMove.Promotion() == KindQueen || DidWhiteThreatenQuickMateBefore(c, before)) return PlyBonus;
    return 0;
  } else {
    (void)budget;
    return promotion && move.to == promoted && !CanBlackTakeUnitOn(c, move.to) ? PlyBonus : 0;
  }
}

template <bool WithPromotions>
bool Probe(TChessboard* p, uint16_t budget, uint8_t tracked, uint8_t home) {
  if (!HasBoardStack(p)) return false;
  if (IsMateInOne(p)) return true;
  if (budget <= 1 || p->m_shPliesLeft <= 1) return false;
  if (IsMateInRegister(p)) return true;
  if (HasQuickerMateWithinBudget(p, budget)) return true;
  const bool promotion = p->m_pParent && p->m_LastMove.Promotion() != 0 && p->m_shPliesLeft > budget;
  TMove moves[MaxMoves];
  uint8_t n = WhiteMovesOrEvasions(p, moves);
  if (budget >= 7) n = ScoreAndSortWhiteMoves(p, n, moves);
  for (int i = 0; i < n; ++i) {
    const TMove move = moves[i];
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, move)) continue;
    int allowed = budget + BonusOf<WithPromotions>(p, c, move, budget, promotion);
    if (IsLastMovedFigureHanging(c)) allowed -= HangingPenalty;
    const uint16_t childBudget = static_cast<uint16_t>(allowed < 3 ? 3 : allowed);
    TMove replies[MaxMoves];
    int32_t k = ListBlackFullReplies(c, replies);
    uint8_t settled = 0;
    if (budget >= 5) {
      k = SortBlackDefencesReducedWithSolver(c, k, replies, &settled);
      if (k < 0) continue;
    }
    bool fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j]);
      if (made == BlackMoveRefused) continue;
      settled = 1;
      if (made != BlackMoveMade || (childBudget >= 7 && SolvePositionDispatcher(g, nullptr) > 0)) {
        fails = true;
        break;
      }
      uint8_t carried = tracked;
      if (tracked == NoSquare || move.to == tracked) carried = NoSquare;
      else if (replies[j].from == tracked) carried = replies[j].to;
      if (home < 64 && carried == home) continue;
      fails = !Probe<WithPromotions>(g, static_cast<uint16_t>(childBudget - 2), carried, home);
    }
    if (fails) continue;
    if (settled || c->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}

}  // namespace

bool CanMateBeforeFigureReturns(TChessboard* position, uint16_t budget, uint8_t tracked, uint8_t home) {
  return Probe<false>(position, budget, tracked >= 64 ? NoSquare : tracked, home);
}

bool CanMateBeforeFigureReturnsWithPromotions(TChessboard* position, uint16_t budget, uint8_t tracked, uint8_t home) {
  return Probe<true>(position, budget, tracked >= 64 ? NoSquare : tracked, home);
}
