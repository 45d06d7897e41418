// The rules after the capture charge: hand-computed deltas per rule. Each row is a parent
// position (Black to move) and a reply; the arguments are the light switch, the parent and
// reply flight counts and the parent's heuristics.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "search/moves/PerftMakeMove.h"
#include "search/sorters/BlackSorterAfterCapture.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

// Expected: major * 100 + minor, both rules added.
int Score(TChessboard* parent, const TCase& row) {
  const uint32_t heur = parent->m_nHeur;
  TChessboard* child = MakeChildByGenerators(parent, row.Move());
  parent->m_nHeur = static_cast<uint32_t>(row.Arg(3));
  TReplyScoringContext c;
  c.parent = parent;
  c.child = child;
  c.reply = row.Move();
  c.lightScoring = row.Arg(0) != 0;
  c.parentFlights = static_cast<uint8_t>(row.Arg(1));
  c.replyFlights = static_cast<uint8_t>(row.Arg(2));
  const TScoreDelta a = ScoreFigureCaptureMaterial(c), b = ScoreCapturesNearBlackKing(c);
  parent->m_nHeur = heur;
  return (a.major + b.major) * 100 + a.minor + b.minor;
}

TEST(BlackSorterAfterCapture, RulesByCaseAndHeuristic) {
  const int surround = static_cast<int>(SH_ASSERTBLACKKINGSURROUNDED), forced = static_cast<int>(SH_FINDFORCEDMATE);
  const std::vector<TCase> rows = {
      // Surrounding the king: a capture two steps from it, no white promotion in hand: -5 major.
      {"4k3/3r4/3N4/8/8/8/8/4K3 b - - 0 1", "", {0, 2, 2, surround}, -500, "d7d6"},
      {"4k3/3r4/3N4/8/8/8/8/4K3 b - - 0 1", "", {0, 2, 2, 0}, 0, "d7d6"},
      // Looking for a forced mate with Black's figures ahead: the knight's class is charged.
      {"rn1qk2r/8/8/3N4/8/8/8/4K3 b - - 0 1", "", {0, 2, 2, forced}, -200, "d8d5"},
      {"rn1qk2r/8/8/3N4/8/8/8/4K3 b - - 0 1", "", {0, 2, 2, 0}, 0, "d8d5"},
      // The king takes a knight and gains flights with Black far ahead: 4 x 2.
      {"q7/8/8/8/3k4/3N4/8/4K3 b - - 0 1", "", {0, 1, 4, 0}, -8, "d4d3"},
      {"q7/8/8/8/3k4/3N4/8/4K3 b - - 0 1", "", {0, 4, 4, 0}, 0, "d4d3"},
      {"q7/8/8/8/3k4/3N4/8/4K3 b - - 0 1", "", {1, 1, 4, 0}, 0, "d4d3"},
      // A knight brought next to its king from afar: +1 light; with full scoring only when
      // White is not worse off and the king lacks room.
      {"4k3/8/8/2n5/8/8/8/4K3 b - - 0 1", "", {1, 3, 3, 0}, 1, "c5d7"},
      {"4k3/8/8/2n5/8/8/8/4K3 b - - 0 1", "", {0, 3, 3, 0}, 0, "c5d7"},
      {"4k3/8/8/2n5/8/8/8/4K3 b - - 0 1", "", {0, 3, 1, 0}, 1, "c5d7"},
      {"4k3/8/8/2n5/8/8/8/4K3 b - - 0 1", "", {1, 3, 3, 0}, 0, "c5b7"},
  };
  postable::RunTable("after-capture rules", rows, Score);
}

}  // namespace
