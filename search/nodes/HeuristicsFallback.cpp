#include "search/nodes/HeuristicsFallback.h"

#include "search/instances/FfmInstanceRows.h"
#include "search/nodes/ForcedMateSteps.h"

static_assert(RecursionOf(HeuristicsFallbackNode) == TFfmParams{2, 255, 0, 1, 0, 11}, "children search at depth 11");
static_assert(Stage3SiblingOf(HeuristicsFallbackNode) == TFfmParams{3, 255, 0, 1, 0, 11}, "the retry searches at depth 11");

uint8_t TryHeuristicsFallback(TChessboard* position) {
  if (!ffm::IsHeuristicsFallbackDue(position)) return 0;
  return FindForcedMateNode<HeuristicsFallbackNode>(position, HeuristicsFallbackStart);
}
