#include "search/nodes/MateInOneMove.h"

#include "problems/WorkArea.h"
#include "search/services/MateScan.h"

uint8_t FindMateInOneMove(TChessboard* position) {
  TMove found{};
  if (!FindFirstMateInOne(position, &found)) return 0;
  if (TSolverWorkArea* wa = position->m_pWorkArea) wa->m_MateInOneMove = found;
  return 1;
}
