// The root's single-queen-mate analysis: with SH_SINGLEQUEENMATE on, the mating first moves of
// the queen search become key moves of the pass.
#include <atomic>
#include <cstring>

#include "board/HeuristicBits.h"
#include "board/Move.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/solvers/SingleQueenMate.h"

namespace {

void ReportFoundMove(TChessboard* p, const TMove& move) {
  TChessProblem* problem = p->m_pProblem;
  if (!problem || !problem->m_pfnMoveReport) return;
  char text[16] = {};
  const bool onBoard = move.from < 64 && move.to < 64;
  if (onBoard) FormatMove(move, text, p->m_aBoard[move.from], p->m_aBoard[move.to] != Empty);
  else std::strcpy(text, "-");
  uint32_t value = 0;
  std::memcpy(&value, &move, sizeof value);
  problem->m_pfnMoveReport(value, text, problem->m_nId, problem->m_wsDescription.c_str());
}

}  // namespace

bool CollectSingleQueenMateMoves(TChessboard* p, TMoveVector* solutions) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || !(p->m_nHeur & SH_SINGLEQUEENMATE) || (p->m_shFlags & PF_GlobalRegisterProbe)) return false;
  const uint32_t saved = p->m_nHeur;
  p->m_nHeur = SH_SINGLEQUEENMATE;
  p->m_nHeurParams = ComputeHeurParams(p);
  // While the targets are pending the entry finds them itself (one run); otherwise one run
  // per known target with the list active.
  const bool pending = wa->m_bSingleQueenVariantsOpen != 0;
  for (uint8_t i = 0; i < 4; ++i) {
    if (!pending && static_cast<uint8_t>(wa->m_aSingleQueenMateTargets >> (8 * i)) == 255) break;
    wa->m_nSingleQueenMateTarget = i;
    p->m_nHeurParams = ComputeHeurParams(p);
    wa->m_vecFoundMoves.clear();
    const uint8_t active = wa->m_bSingleQueenMateActive;
    wa->m_bSingleQueenMateActive = pending ? 0 : 1;
    const uint8_t found = FindSingleQueenMate(p);
    if (!pending) wa->m_bSingleQueenMateActive = active;
    if (found == 1) {
      for (const TMove& m : wa->m_vecFoundMoves)
        if (solutions) PushMoveIfNew(solutions, m);
      TChessProblem* problem = p->m_pProblem;
      if (problem && (problem->m_nSolveMode & SolveAll)) {
        if (problem->m_bStopRelaxOnFirstSolution)
          std::atomic_ref<uint8_t>(problem->m_bFirstSolutionFound).store(1, std::memory_order_relaxed);
        for (const TMove& m : wa->m_vecFoundMoves) ReportFoundMove(p, m);
      }
      return true;
    }
    if (pending) break;
  }
  p->m_nHeur = saved & ~SH_SINGLEQUEENMATE;
  p->m_nHeurParams = ComputeHeurParams(p);
  return false;
}
