#include <gtest/gtest.h>

#include "board/AttackerLists.h"
#include "search/predicates/PawnRun.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

int Evaluate(TChessboard* p, const postable::TCase& c) {
  return EvaluateBlackPawnRun(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), 0);
}

TEST(PawnRunEvaluationTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"7K/8/8/8/8/8/4p3/3R3k b", "", {Sq("e2")}, PawnRunFree},           // takes the rook and promotes
      {"7K/8/8/8/4p3/8/4p3/k7 b", "", {Sq("e4")}, PawnRunStopped},        // its own pawn in the way
      {"7K/8/8/8/4p3/5k2/R7/8 b", "", {Sq("e4")}, PawnRunContested},      // one figure: counterplay
      {"NN5K/8/8/8/4p3/5k2/R7/8 b", "", {Sq("e4")}, PawnRunStopped},      // three figures: none
      {"7K/8/8/8/4p3/3P4/8/k7 w", "", {Sq("e4")}, PawnRunStopped},        // a white pawn takes it
      {"6rk/8/8/8/R3p3/6N1/8/6K1 w", "", {Sq("e4")}, PawnRunStopped},     // rook behind a pinned knight
      {"7k/8/8/8/4p3/8/8/7K w", "", {Sq("e4")}, PawnRunFree},
  };
  postable::RunTable("EvaluateBlackPawnRun", rows, Evaluate);
  // The rating that looks at the first attacker only lets the pawn run past the pinned knight.
  auto pinned = postable::PositionOf("6rk/8/8/8/R3p3/6N1/8/6K1 w", nullptr);
  EXPECT_EQ(RateBlackPawnRun(pinned.position, 4, 3), PawnRunFree);
}

// Both ratings agree wherever the pawn has at most one white attacker and it is no king, and
// with Black to move; neither changes the position.
TEST(PawnRunEvaluationTest, AgreesWithRatingOnSingleAttackers) {
  int compared = 0;
  postable::ForEachPlayoutPosition(19112, 1500, [&](TChessboard* p) {
    for (int s = 8; s < 56; ++s) {
      if (p->m_aBoard[s] != BP) continue;
      uint8_t list[AttackerListCapacity];
      const int n = ListWhiteAttackersFlaggingPins(p, FileOf(s), RankOf(s), list);
      const bool single = n == 0 || (n == 1 && KindOf(p->m_aBoard[list[0] & AttackerSquareMask]) != KindKing);
      const uint8_t evaluated = postable::Unchanged(p, "EvaluateBlackPawnRun", [&] {
        return EvaluateBlackPawnRun(p, FileOf(s), RankOf(s), 0);
      });
      if (!single && p->WhiteToMove()) continue;
      EXPECT_EQ(evaluated, RateBlackPawnRun(p, FileOf(s), RankOf(s))) << "square " << s;
      ++compared;
    }
  });
  EXPECT_GT(compared, 1000);
}

}  // namespace
