#include "search/services/HeuristicsOnCopy.h"

#include "board/HeuristicBits.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "problems/WorkArea.h"
#include "search/SolvingPasses.h"

uint32_t DetermineHeuristicsOnCopy(TChessProblem* problem, TSolverWorkArea* workArea) {
  if (!problem) return 0;
  try {
    TChessProblem copy(*problem);
    TChessboard* start = copy.GetStartPosition();
    const uint16_t plies = start->m_shPliesAtRoot;
    SetUpStartPosition(start, plies, true);
    TMoveVector solutions;
    RunSolvingPasses(start, plies, &solutions, 0, 0, 0, 1, 1, 1);
    const uint32_t heur = start->m_nHeur;
    TSolverWorkArea* own = start->m_pWorkArea;
    if (workArea && own && own != workArea && (heur & SH_KEYWHITEFIGURE) && workArea->m_nKeyFigureSquare == 255) {
      workArea->m_nKeyFigureSquare = own->m_nKeyFigureSquare;
      workArea->m_bKeyFigureLineMode = own->m_bKeyFigureLineMode;
      workArea->m_bKeyFigureProbeActive = own->m_bKeyFigureProbeActive;
    }
    return heur;
  } catch (...) {
    return 0;
  }
}
