// Small root edits of single heuristics: heuristics that must not stay on together with
// others, the preliminary FindForcedMate swap and the zugzwang-triangle order.
#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/heuristics/PassHeuristics.h"

void ClearFfmAndKeyFigureHeuristics(TChessboard* position) {
  for (uint32_t bit : {SH_KEYWHITEFIGURE, SH_FINDFORCEDMATE}) {
    if (!(position->m_nHeur & bit)) continue;
    position->m_nHeur &= ~bit;
    position->m_nHeurParams = ComputeHeurParams(position);
  }
}

void RelaxEdgeHeuristicsForPreliminaryFFM(TChessboard* position) {
  TSolverWorkArea* area = position->m_pWorkArea;
  if (!area || !area->m_bFfmPreliminary || !(position->m_nHeur & SH_FINDFORCEDMATE)) return;
  area->m_nHeurBeforePreliminary = position->m_nHeur;
  position->m_nHeur = (position->m_nHeur & ~(SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED)) |
                      SH_KEEPKINGWITHINEXTEDGE;
  position->m_nHeurParams = ComputeHeurParams(position);
}

void MoveListedMovesToFront(uint8_t count, TMove* moves, const TMove* listed, uint8_t listedCount) {
  for (int i = 1; i < count; ++i) {
    for (int k = 0; k < listedCount; ++k) {
      const TMove m = moves[i];
      if (m.from != listed[k].from || m.to != listed[k].to || m.Promotion() != listed[k].Promotion()) continue;
      for (int j = i; j > 0; --j) moves[j] = moves[j - 1];
      moves[0] = m;
    }
  }
}

void PutZugzwangTriangleMovesFirst(TChessboard* position, uint8_t count, TMove* moves) {
  TMove triangle[256];
  const uint8_t n = BuildZugzwangTriangleQueenMoves(position, triangle);
  MoveListedMovesToFront(count, moves, triangle, n < 2 ? n : 2);
}
