#include <gtest/gtest.h>

#include <set>

#include "problems/WorkArea.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/MobilityCounterplay.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// White to move (not after a pass): the white men with a legal move; the black figure scans
// note a mobile figure.
TEST(MobilityCounterplayTest, CountsAgainstLegalMoves) {
  int positions = 0;
  postable::ForEachPlayoutPosition(19140, 1500, [&](TChessboard* p) {
    if (p->WhiteToMove()) {
      std::set<int> movers;
      for (const TMove& m : postable::OracleLegalMoves(p)) movers.insert(m.from);
      EXPECT_EQ(postable::Unchanged(p, "CountMobileWhiteMen", [&] { return CountMobileWhiteMen(p); }), movers.size());
      ++positions;
      return;
    }
    p->m_pWorkArea->m_nMobileBlackFigureSquare = NoSquare;
    const uint8_t any = HasMobileBlackPiece(p);
    EXPECT_EQ(any, HasMobileBlackFigure(p));
    const uint8_t noted = p->m_pWorkArea->m_nMobileBlackFigureSquare;
    if (any) {
      ASSERT_LT(noted, 64);
      EXPECT_TRUE(IsBlackPiece(p->m_aBoard[noted]) && KindOf(p->m_aBoard[noted]) != KindKing &&
                  KindOf(p->m_aBoard[noted]) != KindPawn);
    } else {
      EXPECT_EQ(noted, NoSquare);
    }
  });
  EXPECT_GT(positions, 500);
}

TEST(MobilityCounterplayTest, Rows) {
  // With Black in check after a white move, the checking figure counts after Black's pass
  // whatever its moves.
  auto check = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w", "a1a8");
  EXPECT_EQ(CountMobileWhiteMen(check.position), 2);
  const std::vector<postable::TCase> steps = {
      {"4k3/8/8/8/8/8/8/n3K3 b", "", {Sq("a1"), Sq("b3")}, 1},     // a2 is free from a1
      {"4k3/8/8/8/8/8/pp6/nB2K3 b", "", {Sq("a1"), Sq("b1")}, 1},   // only onward from b1: c1, c2
      {"4k3/8/8/8/8/8/ppb5/nBN1K3 b", "", {Sq("a1"), Sq("b1")}, 1}, // c1 from b1 holds a white man
      {"4k3/8/8/8/8/8/ppb5/nBb1K3 b", "", {Sq("a1"), Sq("b1")}, 0}, // black men all round
  };
  postable::RunTable("HasFurtherFreeBlackStep", steps, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(
        HasFurtherFreeBlackStep(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1))));
  });
  // Out of check, Black with no move at all has no counterplay.
  auto stale = postable::PositionOf("k7/2Q5/1K6/8/8/8/8/8 w", nullptr);
  EXPECT_FALSE(DoWhiteKingMovesLeaveBlackCounterplay(stale.position));
}

}  // namespace
