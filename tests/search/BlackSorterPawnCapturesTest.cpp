// The rules for a black capture of a white pawn: hand-computed deltas per rule. Each row is a
// parent position (Black to move) and a reply; the arguments are the reduced switch and the
// parent and reply flight counts.
#include <gtest/gtest.h>

#include "search/moves/PerftMakeMove.h"
#include "search/sorters/BlackSorterPawnCaptures.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

// Expected: major * 100 + minor. The child is compared byte for byte as well.
int Score(TChessboard* parent, const TCase& row) {
  TChessboard* child = MakeChildByGenerators(parent, row.Move());
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), child, sizeof before);
  TReplyScoringContext c;
  c.parent = parent;
  c.child = child;
  c.reply = row.Move();
  c.reducedScoring = row.Arg(0) != 0;
  c.parentFlights = static_cast<uint8_t>(row.Arg(1));
  c.replyFlights = static_cast<uint8_t>(row.Arg(2));
  const TScoreDelta d = ScoreWhitePawnCapture(c);
  EXPECT_EQ(std::memcmp(&before, child, postable::RecordBytes), 0) << "the child changed";
  return d.major * 100 + d.minor;
}

TEST(BlackSorterPawnCaptures, RulesByRankAndEnding) {
  const std::vector<TCase> rows = {
      // A seventh-rank pawn the knight takes first neither promotes nor runs (both tests answer
      // for the parent, Black to move); the lone pawn of a pawn ending on the leading rank: -1 major.
      {"4k3/1P6/3n4/8/8/8/8/7K b - - 0 1", "", {0, 2, 2}, -100, "d6b7"},
      // Taken by the king under reduced scoring: +3 for a harmless pawn, and a damaging
      // capture on another rank than the leading h-pawn: -1 minor.
      {"8/8/8/8/7P/3k4/3P4/7K b - - 0 1", "", {1, 2, 2}, 2, "d3d2"},
      // A harmless pawn under reduced scoring: +3, nothing else asked (White keeps a rook).
      {"4k3/8/8/5n2/3P4/8/8/R6K b - - 0 1", "", {1, 2, 2}, 3, "f5d4"},
      // A figure capture is not scored here.
      {"4k3/8/8/5n2/3N4/8/8/R6K b - - 0 1", "", {0, 2, 2}, 0, "f5d4"},
  };
  postable::RunTable("pawn captures", rows, Score);
}

}  // namespace
