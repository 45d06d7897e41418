// The black king's route over uncovered squares: hand rows, the stop request and the shape of
// every route found in playouts.
#include <gtest/gtest.h>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "problems/SolveControlState.h"
#include "search/predicates/BlackKingRoute.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(BlackKingRoute, TableRows) {
  postable::RunTable("FindBlackKingRoute",
                     {
                         // Six steps along the back ranks to a square next to h8.
                         {"k7/8/8/8/8/8/8/7K b - -", "", {Sq("a8"), Sq("h8")}, 6},
                         // Next to the target already: one step to a square next to both (the
                         // target itself is not stepped on).
                         {"k7/8/8/8/8/8/8/7K b - -", "", {Sq("a8"), Sq("b8")}, 1},
                         // The target's neighbours are all covered.
                         {"k7/8/8/8/8/8/8/K5RR b - -", "", {Sq("a8"), Sq("h8")}, 255},
                         // An undefended rook walling off the 7th rank is taken on the way...
                         {"k7/7R/8/8/8/8/8/7K b - -", "", {Sq("a8"), Sq("a1")}, 13},
                         // ...a defended one shuts the king in.
                         {"k7/7R/6K1/8/8/8/8/8 b - -", "", {Sq("a8"), Sq("a1")}, 255},
                     },
                     [](TChessboard* p, const TCase& c) { return int(FindBlackKingRoute(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1)))); });
}

TEST(BlackKingRoute, StopRequestEndsTheSearch) {
  auto root = searchtest::MakeRoot("k7/8/8/8/8/8/8/7K b - -", 6);
  TChessboard* p = &root->board;
  TSolveControlState& control = root->problem.m_SolveControlState;
  control.ResetForRun();
  EXPECT_EQ(FindBlackKingRoute(p, Sq("a8"), Sq("h8")), 6);
  control.RequestStopAll();
  EXPECT_EQ(FindBlackKingRoute(p, Sq("a8"), Sq("h8")), 255);
  control.ResetForRun();
  control.RaiseControlState(ControlStopRequested, int16_t(p->m_pWorkArea->m_shWorkerNumber + 1));
  EXPECT_EQ(FindBlackKingRoute(p, Sq("a8"), Sq("h8")), 6);  // aimed at another worker
  control.ResetForRun();
}

// Every route: king steps over free, uncovered squares, no two non-consecutive squares next to
// each other, the last next to the target.
TEST(BlackKingRoute, RoutesHaveTheirShape) {
  int found = 0;
  postable::ForEachPlayoutPosition(16228, 120, [&](TChessboard* p) {
    const int king = p->BlackKingSquare();
    if (king >= 64 || p->WhiteKingSquare() >= 64) return;
    TChessboard lifted = *p;
    lifted.m_aBoard[king] = Empty;
    for (int b = 0; b < 64; b += 7) {
      uint8_t route[66];
      const int n = postable::Unchanged(p, "FindBlackKingRoute", [&] { return int(FindBlackKingRoute(p, uint8_t(king), uint8_t(b), route)); });
      if (n == 255) continue;
      ++found;
      ASSERT_GE(n, 1);
      EXPECT_EQ(route[0], king);
      EXPECT_EQ(KingDistance(route[n], b), 1);
      for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(KingDistance(route[i - 1], route[i]), 1);
        EXPECT_FALSE(IsBlackPiece(p->m_aBoard[route[i]]));
        EXPECT_FALSE(IsSquareCoveredByWhite(&lifted, FileOf(route[i]), RankOf(route[i])));
        for (int j = 0; j + 1 < i; ++j) EXPECT_GE(KingDistance(route[j], route[i]), 2);
      }
    }
  });
  EXPECT_GT(found, 50);
}

}  // namespace
