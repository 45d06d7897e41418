#include "solving/PassDriver.h"

#include "problems/Problem.h"
#include "search/SolvingPasses.h"
#include "search/control/RootDriver.h"
#include "search/control/RootRecords.h"

int32_t RunSolvingPass(TChessboard* start, int32_t plies, TMoveVector* result, bool mayProposeThreads,
                       bool clearRegister) {
  // A problem given more than one thread spreads its first moves over that many workers.
  const TChessProblem* problem = start->m_pProblem;
  if (problem && problem->m_nThreads > 1) {
    TMultithreadedRootChessboard root(*start, static_cast<int16_t>(problem->m_nThreads), 0);
    return SolveRootPosition(&root, plies, result, mayProposeThreads ? 1 : 0, nullptr);
  }
  return RunSolvingPasses(start, plies, result, 0, mayProposeThreads ? 1 : 0, clearRegister ? 1 : 0, 0, 1, 1);
}
