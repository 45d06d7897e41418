// Root-move services of the solving passes and the first-move workers.
#include "search/control/RootWorkerEntry.h"
#include "problems/WorkArea.h"

uint8_t SelectRootWorkerEntryDispatcher(TChessboard* position) {
  const TSolverWorkArea* wa = position->m_pWorkArea;
  if (wa->m_nVerifyHeuristics == 1 || wa->m_aVerifySelectors[0] || wa->m_aVerifySelectors[1])
    return RootWorkerEntryDispatcher(position, 1);
  if (wa->m_nVerifyHeuristics == 0) return RootWorkerEntryDispatcher(position, 0);
  return RootWorkerEntryDispatcher(position, 255);
}
