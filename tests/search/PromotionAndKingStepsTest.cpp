// Counts of white pawns about to promote, and the white king stepping aside from a square.
#include <gtest/gtest.h>

#include <cstring>

#include "search/predicates/KingStepsAside.h"
#include "search/predicates/PromotionPawnCounts.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PromotionPawnCounts, TableRows) {
  // Expected: seventh-rank pawns * 100 + promotable * 10 + near promotion.
  const std::vector<TCase> rows = {
      // Blocked on a7, but the black king on b8 is a capture square.
      {"rk6/P7/8/8/8/8/8/K7 b - -", "", {}, 111},
      // Blocked on h7 with a black knight on g8; nothing beyond the h-file is looked at.
      {"k5nn/7P/8/8/8/8/8/K7 w - -", "", {}, 111},
      // Blocked with nothing to take.
      {"k6N/7P/8/8/8/8/8/K7 w - -", "", {}, 100},
      // A 6th-rank pawn with a free, unguarded way; then with the promotion square guarded.
      {"7k/8/4P3/8/8/8/8/K7 w - -", "", {}, 1},
      {"r6k/8/4P3/8/8/8/8/K7 w - -", "", {}, 0},
      // The black king takes it on e7; with e7 guarded it still reaches e8; far away it reaches neither.
      {"5k2/8/4P3/8/8/8/8/K7 w - -", "", {}, 0},
      {"5k2/8/3KP3/8/8/8/8/8 w - -", "", {}, 0},
      {"7k/8/3KP3/8/8/8/8/8 w - -", "", {}, 1},
  };
  postable::RunTable("pawn counts", rows, [](TChessboard* p, const TCase&) {
    return CountSeventhRankWhitePawns(p) * 100 + CountPromotableWhitePawns(p) * 10 + CountNearPromotionWhitePawns(p);
  });
}

TEST(PromotionPawnCounts, NoPawnCounterNoCount) {
  auto pos = postable::PositionOf("k7/P7/8/8/8/8/8/K7 w - -", "");
  pos.position->m_aCounts[CntWhitePawns] = 0;
  EXPECT_EQ(CountSeventhRankWhitePawns(pos.position), 0);
  EXPECT_EQ(CountPromotableWhitePawns(pos.position), 0);
  EXPECT_EQ(CountNearPromotionWhitePawns(pos.position), 0);
}

// Steps the king with op and returns the king's square afterwards (255 when op failed, the
// position then unchanged).
template <typename Op>
int StepAndWhere(const char* fen, const char* square, Op op) {
  auto pos = postable::PositionOf(fen, "");
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), pos.position, sizeof before);
  const int q = Sq(square);
  if (!op(pos.position, FileOf(q), RankOf(q))) {
    EXPECT_EQ(std::memcmp(&before, pos.position, postable::RecordBytes), 0) << fen;
    return NoSquare;
  }
  return pos.position->WhiteKingSquare();
}

TEST(KingStepsAside, AwayAndOff) {
  // Already two squares away: nothing to do.
  EXPECT_EQ(StepAndWhere("7k/8/8/8/8/8/8/K7 w - -", "c1", StepWhiteKingAwayFromSquare), Sq("a1"));
  // Next to the square: the first step two squares away from it, in file-then-rank order.
  EXPECT_EQ(StepAndWhere("7k/8/8/8/3K4/8/8/8 w - -", "e4", StepWhiteKingAwayFromSquare), Sq("c3"));
  // On the square: any free, unattacked neighbour will do.
  EXPECT_EQ(StepAndWhere("7k/8/8/8/3K4/8/8/8 w - -", "d4", StepWhiteKingOffSquare), Sq("c3"));
  // An attacked neighbour is passed over.
  EXPECT_EQ(StepAndWhere("7k/8/8/8/3K4/8/8/2r5 w - -", "d4", StepWhiteKingOffSquare), Sq("d3"));
  // Every neighbour occupied or attacked: false.
  EXPECT_EQ(StepAndWhere("7k/8/8/8/4b3/8/PP6/K7 w - -", "a1", StepWhiteKingOffSquare), NoSquare);
  // Next to a corner square, no neighbour is two squares away from it: false.
  EXPECT_EQ(StepAndWhere("7k/8/8/8/8/8/8/K7 w - -", "b1", StepWhiteKingAwayFromSquare), NoSquare);
}

}  // namespace
