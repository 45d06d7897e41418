#include "search/predicates/QuickVerdictProbes.h"

#include "board/HeuristicBits.h"
#include "search/HeurParams.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/QuickMateProbes.h"
#include "search/predicates/ShortMateProbe.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/PositionSolver.h"
#include "search/solvers/SmallDepthSolvers.h"

namespace {

bool AnyReplyWithQuickVerdict(TChessboard* p, uint16_t limit) {
  TMove replies[MaxMoves];
  const uint8_t n = ListBlackFullReplies(p, replies);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, replies[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return true;
    if (SolvePositionDispatcher(child, nullptr) > 0) return true;
    if (DeepenShortMate(child, 2, limit, true) != 0) return true;
  }
  return false;
}

}  // namespace

bool HasBlackReplyWithQuickVerdict(TChessboard* p, uint16_t limit) {
  const uint16_t even = static_cast<uint16_t>(p->m_shPliesLeft & ~1u);
  if (even < limit) limit = even;
  if (!(p->m_nHeur & SH_FINDFORCEDMATE)) return AnyReplyWithQuickVerdict(p, limit);
  // Put back on every way out, an unwinding search included.
  struct THeurRestore {
    TChessboard* m_pPosition;
    uint32_t m_nHeur, m_nParams;
    ~THeurRestore() {
      m_pPosition->m_nHeur = m_nHeur;
      m_pPosition->m_nHeurParams = m_nParams;
    }
  } restore{p, p->m_nHeur, p->m_nHeurParams};
  p->m_nHeur &= ~SH_FINDFORCEDMATE;
  p->m_nHeurParams = ComputeHeurParams(p);
  return AnyReplyWithQuickVerdict(p, limit);
}

bool DoAllBlackRepliesAllowShortMate(TChessboard* p) {
  TMove replies[MaxMoves];
  const uint8_t n = ListBlackFullReplies(p, replies);
  bool played = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, replies[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate || !FindMateInFewMovesDeep(child)) return false;
    played = true;
  }
  return played || p->m_nBlackCheck != NoSquare;
}

bool HasWhiteMateThreatAfterBlackPass(TChessboard* p) {
  TChessboard* child = PassOnChildCopy(p);
  return child && FindMateInFewMovesDeep(child);
}
