// The capture stage of a reply's score: hand-computed deltas per rule. Each row is a parent
// position (Black to move) and a reply; the arguments are the reduced and light switches and
// the parent and reply flight counts.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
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

// Under the sweeping-rook heuristic; expected major * 100 + minor.
TEST(BlackSorterCaptureStage, SweepingRookReplies) {
  const std::vector<TCase> rows = {
      // A figure blocking the king's rank with nothing between: +3; a pawn's double step +7,
      // a single push +5; a promotion no white rook wins: -1 (-2 for a queen).
      {"4k3/8/8/2n5/8/8/8/4K2R b - - 0 1", "", {}, 300, "c5e6"},
      {"4k3/p7/8/8/8/8/8/4K2R b - - 0 1", "", {}, 700, "a7a5"},
      {"4k3/p7/8/8/8/8/8/4K2R b - - 0 1", "", {}, 500, "a7a6"},
      {"4k3/8/8/8/8/8/p7/2B1K2R b - - 0 1", "", {}, -200, "a2a1q"},
      // A new man that a white rook wins undefended: +5.
      {"R7/7k/8/8/8/8/p7/4K3 b - - 0 1", "", {}, 500, "a2a1n"},
      // A promotion that checks the white king is not scored.
      {"4k3/8/8/8/8/8/p7/4K2R b - - 0 1", "", {}, 0, "a2a1q"},
      {"4k3/8/8/8/8/8/p7/4K2R b - - 0 1", "", {}, -100, "a2a1n"},
      // The king's own move is not scored.
      {"4k3/p7/8/8/8/8/8/4K2R b - - 0 1", "", {}, 0, "e8d8"},
  };
  postable::RunTable("sweeping rook", rows, [](TChessboard* parent, const TCase& row) {
    const uint32_t heur = parent->m_nHeur;
    TReplyScoringContext c;
    c.parent = parent;
    c.child = MakeChildByGenerators(parent, row.Move());
    c.reply = row.Move();
    parent->m_nHeur = SH_SWEEPINGWHITEROOK;
    const TScoreDelta d = ScoreSweepingRookReply(c);
    parent->m_nHeur = heur;
    return d.major * 100 + d.minor;
  });
}

}  // namespace
