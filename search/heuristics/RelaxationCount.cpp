// The dry run of the relaxation between passes.
#include <memory>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/heuristics/PassHeuristics.h"

namespace {

// Every relaxation step drops a heuristic or raises a stage; a run longer than this is a fault
// of the relaxation and only shortens the estimate.
constexpr int MaxRelaxationSteps = 64;

}  // namespace

void CountPossibleRelaxations(TChessboard* position, int32_t out[2], int stopWhenEdgeHeuristicsOff) {
  out[0] = out[1] = 0;
  RestoreSavedPosition savedPosition(position);
  TSolverWorkArea* area = position->m_pWorkArea;
  std::unique_ptr<TSolverWorkArea> savedState;
  if (area) {
    savedState = std::make_unique<TSolverWorkArea>(area->m_pRootPosition);
    savedState->InitStateCopy(*area);
  }
  for (int step = 0; step < MaxRelaxationSteps; ++step) {
    const int32_t result = TryRelaxSpecialHeuristics(position);
    if (result == 0) break;
    ++out[0];
    if (result < 0) ++out[1];
    if (stopWhenEdgeHeuristicsOff && !(position->m_nHeur & (SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED))) break;
  }
  if (savedState) area->AssignState(*savedState);
}
