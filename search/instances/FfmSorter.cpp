// The stage-3 member of the white-move sorter's forced-mate family.
#include "search/nodes/FindForcedMateNodeImpl.h"
#include "search/nodes/SorterForcedMate.h"

template uint8_t FindForcedMateNode<SorterStage3Node, true>(TChessboard*, uint16_t);

uint8_t FindForcedMateNodeForSorterStage3(TChessboard* position, uint16_t start) {
  return FindForcedMateNode<SorterStage3Node, true>(position, start);
}
