// The check, threat and promotion rules of a reply's score: hand-computed deltas per rule,
// each row a parent position (Black to move), a reply and the node facts the rules read.
#include <gtest/gtest.h>

#include "search/moves/PerftMakeMove.h"
#include "search/sorters/BlackSorterThreatRules.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// Args: runner square (or 255), full scoring, parent flights, Black strong. Expected: major * 100 + minor.
int Score(TChessboard* parent, const TCase& row) {
  TChessboard* child = MakeChildByGenerators(parent, row.Move());
  TReplyScoringContext c;
  c.parent = parent;
  c.child = child;
  c.reply = row.Move();
  c.runner = static_cast<uint8_t>(row.Arg(0));
  c.lightScoring = row.Arg(1) == 0;
  c.parentFlights = static_cast<uint8_t>(row.Arg(2));
  c.blackStrong = row.Arg(3) != 0;
  const TScoreDelta d = ScoreThreatRules(c);
  return d.major * 100 + d.minor;
}

TEST(BlackSorterThreatRules, RunnerRules) {
  const std::vector<TCase> rows = {
      // A reply that blocks the runner gets +1 major when nothing stands diagonally in front.
      {"7k/8/8/8/8/p7/8/2n1K3 b - - 0 1", "", {Sq("a3"), 0, 0, 0}, 100, "c1a2"},
      // With a white pawn there: no block bonus, and the pawn can take the runner: +16 minor.
      {"7k/8/8/8/8/p7/1P6/2n1K3 b - - 0 1", "", {Sq("a3"), 0, 0, 0}, 16, "c1a2"},
      {"7k/8/8/8/8/p7/1P6/2n1K3 b - - 0 1", "", {Sq("a3"), 0, 0, 1}, 18, "c1a2"},
      // A white piece can take the runner: +1 major when Black defends it, +16 minor when not.
      {"R7/7k/8/8/8/p7/8/1n2K3 b - - 0 1", "", {Sq("a3"), 0, 0, 0}, 100, "h7g7"},
      {"R7/7k/8/8/8/p7/8/4K3 b - - 0 1", "", {Sq("a3"), 0, 0, 0}, 16, "h7g7"},
      // The runner's own move, and no runner at all.
      {"R7/7k/8/8/8/p7/8/4K3 b - - 0 1", "", {Sq("a3"), 0, 0, 0}, 0, "a3a2"},
      {"R7/7k/8/8/8/p7/8/4K3 b - - 0 1", "", {255, 0, 0, 0}, 0, "h7g7"},
  };
  postable::RunTable("runner rules", rows, Score);
}

TEST(BlackSorterThreatRules, UnitNextToEdgeKing) {
  const std::vector<TCase> rows = {
      // A knight check beside the cornered king that White cannot take: -1 minor (full scoring).
      {"7k/8/8/8/6n1/8/6PP/7K b - - 0 1", "", {255, 1, 0, 0}, -1, "g4f2"},
      {"7k/8/8/8/6n1/8/6PP/7K b - - 0 1", "", {255, 0, 0, 0}, 0, "g4f2"},
      {"7k/8/8/8/6n1/8/6PP/7K b - - 0 1", "", {255, 1, 0, 0}, 0, "g4e3"},
      // White can take the unit.
      {"7k/8/8/8/6n1/8/6PP/5R1K b - - 0 1", "", {255, 1, 0, 0}, 0, "g4f2"},
  };
  postable::RunTable("edge king rule", rows, Score);
}

}  // namespace
