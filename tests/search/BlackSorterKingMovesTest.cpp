// The king-move stage of a reply's score: hand-computed deltas per rule. Each row is a parent
// position (Black to move) and a king reply; the arguments are the parent's heuristics and
// flags, the parent and reply flight counts and the light-scoring switch.
#include <gtest/gtest.h>

#include "board/AttackerLists.h"
#include "board/HeuristicBits.h"
#include "search/moves/PerftMakeMove.h"
#include "search/sorters/BlackSorterKingMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

// Expected: major * 100 + minor.
int Score(TChessboard* parent, const TCase& row) {
  const uint32_t heur = parent->m_nHeur;
  const uint16_t flags = parent->m_shFlags;
  TChessboard* child = MakeChildByGenerators(parent, row.Move());
  parent->m_nHeur = static_cast<uint32_t>(row.Arg(0));
  parent->m_shFlags = static_cast<uint16_t>(row.Arg(1));
  TReplyScoringContext c;
  c.parent = parent;
  c.child = child;
  c.reply = row.Move();
  c.parentFlights = static_cast<uint8_t>(row.Arg(2));
  c.replyFlights = static_cast<uint8_t>(row.Arg(3));
  c.lightScoring = row.Arg(4) != 0;
  const TScoreDelta d = ScoreBlackKingMove(c);
  parent->m_nHeur = heur;
  parent->m_shFlags = flags;
  return d.major * 100 + d.minor;
}

TEST(BlackSorterKingMoves, RulesByHeuristicAndFlags) {
  const int edge = static_cast<int>(SH_KEEPKINGONTHEEDGE), surround = static_cast<int>(SH_ASSERTBLACKKINGSURROUNDED);
  const std::vector<TCase> rows = {
      // Keeping the king on the edge: a8-b7 costs 4, d8-d7 costs 7; the weights fall by 8 and 4.
      {"k7/8/8/8/8/8/7R/4K3 b - - 0 1", "", {edge, 0, 1, 1, 1}, -12, "a8b7"},
      {"3k4/8/8/8/8/8/7R/4K3 b - - 0 1", "", {edge, 0, 1, 1, 1}, -11, "d8d7"},
      // Weak white material: d2-d1 weighs +1; without heuristics the lost flights add -(-3/2) = +1.
      {"8/8/8/8/8/7R/3k4/7K b - - 0 1", "", {0, 0x8, 4, 1, 0}, 2, "d2d1"},
      // Flag 0x2: leaving the corner (20) for the ring (0) gives -20, stretched to -28.
      {"7k/8/8/8/8/8/R7/K7 b - - 0 1", "", {0, 0x2, 1, 1, 1}, -28, "h8g7"},
      // Surround: three flights gained cost 6; a non-negative weight change off the edge is dropped.
      {"8/8/8/8/8/7R/3k4/7K b - - 0 1", "", {surround, 0, 2, 5, 1}, -6, "d2c2"},
      // The lone white pawn: taking it costs 3 major; walking away from the square before it +2.
      {"8/8/8/8/8/3k4/3P4/7K b - - 0 1", "", {0, 0x400, 1, 1, 1}, -300, "d3d2"},
      {"8/8/8/8/8/3k4/3P4/7K b - - 0 1", "", {0, 0x400, 1, 1, 1}, 2, "d3e3"},
      // A rook left behind with two white attackers and no defender: +3 major; the weight +1.
      {"8/8/8/3rk3/8/8/B7/3R3K b - - 0 1", "", {0, 0, 2, 2, 1}, 301, "e5f6"},
      // A reply of another unit is not scored here.
      {"8/8/8/3rk3/8/8/B7/3R3K b - - 0 1", "", {0, 0, 2, 2, 0}, 0, "d5c5"},
  };
  postable::RunTable("king-move stage", rows, Score);
}

TEST(BlackSorterKingMoves, PinnedAttackersAndTheirShadow) {
  const uint8_t x = AttackerXRay, pin = AttackerPinned;
  const uint8_t a[] = {3, static_cast<uint8_t>(12 | pin | x), static_cast<uint8_t>(20 | x)};
  const uint8_t b[] = {3, static_cast<uint8_t>(12 | pin | x), 20};
  const uint8_t c[] = {3, static_cast<uint8_t>(12 | pin)};
  const uint8_t d[] = {3, static_cast<uint8_t>(12 | x), 20};
  EXPECT_EQ(CountEffectiveAttackers(a, 3), 1);
  EXPECT_EQ(CountEffectiveAttackers(b, 3), 1);
  EXPECT_EQ(CountEffectiveAttackers(c, 2), 1);
  EXPECT_EQ(CountEffectiveAttackers(d, 3), 3);
}

}  // namespace
