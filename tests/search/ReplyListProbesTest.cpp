// Reply probes and candidate-list tools of the position solver: table rows through the shared
// harness and short hand-built lists.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/ReplyListProbes.h"
#include "search/predicates/SolverPredicates.h"
#include "search/solvers/ThreePlyProbes.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(ReplyListProbes, BlackRepliesLosingQuickly) {
  const std::vector<TCase> rows = {
      {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "", {}, 1},  // mated
      {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", "", {}, 0},  // stalemated
      {"k7/8/1K6/8/8/8/8/6Q1 b - - 0 1", "", {}, 1},  // Kb8, then Qg8 mate
      {"k7/8/8/8/8/8/8/K5Q1 b - - 0 1", "", {}, 0},
  };
  postable::RunTable("DoAllBlackRepliesLoseQuickly", rows,
                     [](TChessboard* p, const TCase&) { return int(DoAllBlackRepliesLoseQuickly(p)); });
}

TEST(ReplyListProbes, ChecksWithALinedUpSlider) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/8/8/8/3RK3 b - - 0 1", "", {Sq("d8"), Sq("e8")}, 2},
      {"4k3/8/8/8/8/8/8/3RK3 b - - 0 1", "", {Sq("f8"), Sq("e8")}, 0},
      // Rh1+ with the c3 bishop behind the white b2 pawn on the king's diagonal.
      {"4k2r/8/8/8/8/2b5/1P6/K7 b - - 0 1", "", {Sq("h1"), Sq("h8")}, 1},
      {"4k2r/8/8/8/8/7b/1P6/K7 b - - 0 1", "", {Sq("h1"), Sq("h8")}, 0},
  };
  postable::RunTable("RateBlackCheckWithLinedUpSlider", rows, [](TChessboard* p, const TCase& c) {
    return int(RateBlackCheckWithLinedUpSlider(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

TEST(ReplyListProbes, CandidateListTools) {
  auto kings = perftboards::MakeRoot("8/8/8/8/8/4k3/8/4K3 w - - 0 1", 41);
  TMove list[MaxMoves] = {MakeMove(uint8_t(Sq("e1")), uint8_t(Sq("d1")))};
  const int n = AddWhiteKingMovesToDistanceTwo(&kings->board, list, 1);
  ASSERT_EQ(n, 2);  // d1 already listed: only f1 is added
  EXPECT_EQ(list[1].to, Sq("f1"));

  auto figures = perftboards::MakeRoot("4k3/8/2Bn4/8/8/8/p6r/4K3 b - - 0 1", 41);
  TMove captures[5] = {MakeMove(0, uint8_t(Sq("c6"))), MakeMove(0, uint8_t(Sq("a2"))), MakeMove(0, uint8_t(Sq("d6"))),
                       MakeMove(0, uint8_t(Sq("h2"))), MakeMove(0, uint8_t(Sq("f5")))};
  const uint8_t kept = KeepCapturesOfFiguresNearBlackKing(&figures->board, captures, 5);
  ASSERT_EQ(kept, 2);
  EXPECT_EQ(captures[0].to, Sq("c6"));
  EXPECT_EQ(captures[1].to, Sq("d6"));
}

}  // namespace
