#include "search/sorters/BlackSorterInnerNeighbour.h"

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"

TScoreDelta ScoreInnerNeighbourLeaving(const TReplyScoringContext& c) {
  TScoreDelta d;
  const uint32_t heur = c.parent->m_nHeur;
  const uint8_t f = c.reply.from, k0 = c.parent->BlackKingSquare(), k1 = c.child->BlackKingSquare();
  if (!(heur & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)) || f >= 64 || k0 >= 64 || k1 >= 64 ||
      KingDistance(f, k1) != 1)
    return d;
  const int inner = (heur & SH_KEEPKINGONTHEEDGE) ? 0 : 1;
  if (SquareRing(k0) == inner && SquareRing(f) == inner + 1) d.major -= 1;
  return d;
}
