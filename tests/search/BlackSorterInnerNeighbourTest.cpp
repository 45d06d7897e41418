// The inner neighbour of an edge king leaving: hand-computed deltas. Each row is a parent
// position (Black to move), the parent's heuristics and a reply.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "search/moves/PerftMakeMove.h"
#include "search/sorters/BlackSorterInnerNeighbour.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

int Score(TChessboard* parent, const TCase& row) {
  const uint32_t heur = parent->m_nHeur;
  TReplyScoringContext c;
  c.parent = parent;
  c.child = MakeChildByGenerators(parent, row.Move());
  c.reply = row.Move();
  parent->m_nHeur = static_cast<uint32_t>(row.Arg(0));
  const TScoreDelta d = ScoreInnerNeighbourLeaving(c);
  parent->m_nHeur = heur;
  return d.major * 100 + d.minor;
}

TEST(BlackSorterInnerNeighbour, LeavingTheInnerSide) {
  const int edge = static_cast<int>(SH_KEEPKINGONTHEEDGE), next = static_cast<int>(SH_KEEPKINGWITHINEXTEDGE);
  const std::vector<TCase> rows = {
      // The knight beside the edge king on ring 1 moves, to a square still beside the king: -1.
      {"4k3/4n3/8/8/8/8/8/R3K3 b - - 0 1", "", {edge}, -100, "e7d5"},
      {"4k3/4n3/8/8/8/8/8/R3K3 b - - 0 1", "", {edge | next}, -100, "e7d5"},
      {"4k3/4n3/8/8/8/8/8/R3K3 b - - 0 1", "", {0}, 0, "e7d5"},
      // Only the next ring is kept: the king is on the edge, so nothing.
      {"4k3/4n3/8/8/8/8/8/R3K3 b - - 0 1", "", {next}, 0, "e7d5"},
      // The king's own move never counts.
      {"4k3/4n3/8/8/8/8/8/R3K3 b - - 0 1", "", {edge}, 0, "e8d7"},
      // Keeping the next ring: a unit from ring 2 beside the king on ring 1 leaves.
      {"8/4k3/4b3/8/8/8/8/R3K3 b - - 0 1", "", {next}, -100, "e6f5"},
  };
  postable::RunTable("inner neighbour", rows, Score);
}

}  // namespace
