// The capture stage of a reply's score: hand-computed deltas per rule. Each row is a parent
// position (Black to move) and a reply; the arguments are the reduced and light switches and
// the parent and reply flight counts.
#include <gtest/gtest.h>

#include "search/moves/PerftMakeMove.h"
#include "search/sorters/BlackSorterCaptureStage.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

// Expected: major * 100 + minor.
int Score(TChessboard* parent, const TCase& row) {
  TChessboard* child = MakeChildByGenerators(parent, row.Move());
  TReplyScoringContext c;
  c.parent = parent;
  c.child = child;
  c.reply = row.Move();
  c.reducedScoring = row.Arg(0) != 0;
  c.lightScoring = row.Arg(1) != 0;
  c.parentFlights = static_cast<uint8_t>(row.Arg(2));
  c.replyFlights = static_cast<uint8_t>(row.Arg(3));
  const TScoreDelta d = ScoreCaptureStage(c);
  return d.major * 100 + d.minor;
}

TEST(BlackSorterCaptureStage, ChargesByClassAndMaterial) {
  const std::vector<TCase> rows = {
      // A pawn taken: class 1 costs 4.
      {"4k3/8/8/8/8/8/r1P5/R3K2R b - - 0 1", "", {0, 0, 3, 3}, -4, "a2c2"},
      // The queen taken while White keeps a rook: 16, and 2 more as Black has a rook as well.
      {"4k3/8/8/8/8/8/r1Q5/4K2R b - - 0 1", "", {0, 0, 3, 3}, -18, "a2c2"},
      // White's only line piece taken, nothing left: 12 + 6 (charged again) + 2, and 11 major.
      {"4k3/8/8/8/8/8/r1R5/4K3 b - - 0 1", "", {0, 0, 1, 5}, -1120, "a2c2"},
      // Under reduced scoring the second charge is not made.
      {"4k3/8/8/8/8/8/r1R5/4K3 b - - 0 1", "", {1, 1, 1, 5}, -1114, "a2c2"},
      // A black pawn beside a king without flights takes on the sixth rank away from it: 4 + 3.
      {"4k3/3p4/2P5/8/8/8/8/4K3 b - - 0 1", "", {0, 0, 0, 0}, -7, "d7c6"},
      {"4k3/3p4/2P5/8/8/8/8/4K3 b - - 0 1", "", {0, 0, 2, 2}, -4, "d7c6"},
      // A quiet reply is not scored here.
      {"4k3/3p4/2P5/8/8/8/8/4K3 b - - 0 1", "", {0, 0, 2, 2}, 0, "d7d6"},
  };
  postable::RunTable("capture stage", rows, Score);
}

TEST(BlackSorterCaptureStage, ClassPenalties) {
  EXPECT_EQ(CaptureClassPenalty(4, false), 16);
  EXPECT_EQ(CaptureClassPenalty(4, true), 18);
  EXPECT_EQ(CaptureClassPenalty(5, true), 19);
  EXPECT_EQ(CaptureClassPenalty(2, true), 6);
  EXPECT_EQ(CaptureClassPenalty(0, false), 0);
}

}  // namespace
