#include "search/predicates/SeaSnakeFigures.h"

#include "problems/Problem.h"
#include "search/heuristics/NodeHeuristics.h"

bool IsMoveInProblemMoveSet(const TChessboard* position, const TMove& move) {
  const TChessProblem* problem = position->m_pProblem;
  if (!problem || problem->m_setSeaSnakeOnlyAfterMoves.empty()) return true;
  return problem->m_setSeaSnakeOnlyAfterMoves.count(move) != 0;
}

void CollectSeaSnakeFigureSquares(const TChessboard* position, TSquareSet* squares) {
  const TChessProblem* problem = position->m_pProblem;
  if (!problem) return;
  const bool fromSecondPly = !problem->m_setSeaSnakeOnlyAfterMoves.empty();
  for (const auto& [root, men] : problem->m_mapSeaSnakeFigures) {
    const uint8_t now = fromSecondPly ? TrackPieceFromSecondPly(position, root) : TrackPieceFromRoot(position, root);
    if (now != 255) AddSquareToSet(squares, now);
  }
}
