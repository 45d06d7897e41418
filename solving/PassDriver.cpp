#include "solving/PassDriver.h"

#include "search/SolvingPasses.h"

int32_t RunSolvingPass(TChessboard* start, int32_t plies, TMoveVector* result, bool mayProposeThreads,
                       bool clearRegister) {
  return RunSolvingPasses(start, plies, result, 0, mayProposeThreads ? 1 : 0, clearRegister ? 1 : 0, 0, 1, 1);
}
