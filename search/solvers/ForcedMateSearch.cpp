#include "search/PlainSearch.h"
#include "search/moves/MateInOne.h"
#include "search/solvers/ForcedMateNode.h"
#include "search/solvers/SmallDepthSolvers.h"

uint8_t SearchForcedMate(TChessboard* p) {
  const uint16_t plies = p->m_shPliesLeft;
  if (plies == 0) return 0;
  if (!p->WhiteToMove()) return IsMateAtBlackNode(p) == 1 ? 1 : 0;
  if (plies == 1) return IsMateInOne(p) ? 1 : 0;
  return ForcedMateWhiteNode<TForcedMateMember::Plain>(p, static_cast<uint16_t>((plies + 1) / 2)) ? 1 : 0;
}
