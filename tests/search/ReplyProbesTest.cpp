// Probes of the black-reply sorter and its score adjustment of replies next to the white king:
// table rows through the shared harness and short reply lists with hand-computed scores.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardTables.h"
#include "search/predicates/ReplyProbes.h"
#include "search/sorters/BlackReplySorterFrame.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TMove Reply(const char* from, const char* to, int score) {
  return MakeMove(uint8_t(Sq(from)), uint8_t(Sq(to)), 0, uint8_t(int8_t(score)));
}

TEST(ReplyProbes, RepliesNextToAWhiteKingOnTheEdge) {
  // King on g1: its file is the second line (f1, h1 lose 9), its rank the edge line (g2 loses
  // 18); -125 stops at -128; another figure's reply and a settled one keep their scores.
  auto root = perftboards::MakeRoot("k7/8/8/8/8/8/8/6K1 w - - 0 1", 41);
  TMove list[6] = {Reply("e3", "f1", 10), Reply("e3", "h1", -125), Reply("e3", "g2", 0),
                   Reply("e3", "a3", 5),  Reply("d5", "f1", 0),    Reply("e3", "f1", 127)};
  list[5].score = ReplySettledScore;
  DemoteRepliesNextToWhiteKing(&root->board, list, 6);
  const std::vector<std::pair<int, int>> expected = {{Sq("h1"), -128}, {Sq("g2"), -18}, {Sq("f1"), 0},
                                                     {Sq("f1"), 1},    {Sq("a3"), 5},   {Sq("f1"), 127}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list[i].to, expected[i].first) << i;
    EXPECT_EQ(list[i].SignedScore(), expected[i].second) << i;
  }
  EXPECT_EQ(list[2].from, Sq("d5"));
}

TEST(ReplyProbes, RepliesNextToACentralWhiteKing) {
  // King on d4: no edge band, so the four replies beside it on its rank and file lose 4 each;
  // the diagonal neighbour and a square two steps away keep their scores.
  auto root = perftboards::MakeRoot("k7/8/8/8/3K4/8/8/8 w - - 0 1", 41);
  TMove list[6] = {Reply("h3", "c3", 0), Reply("h3", "d3", 0), Reply("h3", "d5", 2),
                   Reply("h3", "c4", -3), Reply("h3", "e4", 0), Reply("h3", "d6", 1)};
  DemoteRepliesNextToWhiteKing(&root->board, list, 6);
  const std::vector<std::pair<int, int>> expected = {{Sq("c4"), -7}, {Sq("d3"), -4}, {Sq("e4"), -4},
                                                     {Sq("d5"), -2}, {Sq("c3"), 0},  {Sq("d6"), 1}};
  std::vector<std::pair<int, int>> got;
  for (const TMove& m : list) got.push_back({m.to, m.SignedScore()});
  // d3 and e4 tie at -4: their order is not fixed.
  std::sort(got.begin() + 1, got.begin() + 3);
  EXPECT_EQ(got, expected);
  // Nothing next to the king: the list keeps its order.
  TMove far[2] = {Reply("h3", "h8", 3), Reply("h3", "a8", 1)};
  DemoteRepliesNextToWhiteKing(&root->board, far, 2);
  EXPECT_EQ(far[0].to, Sq("h8"));
  EXPECT_EQ(far[1].to, Sq("a8"));
}

TEST(ReplyProbes, CapturedAndCapturableFigures) {
  const std::vector<TCase> captured = {
      {"4k3/8/8/8/8/2n5/8/R2BK3 b - - 0 1", "c3d1", {}, 0},
      {"4k3/8/8/8/8/2n5/8/3RK3 b - - 0 1", "c3d1", {}, 1},
      {"4k3/8/8/8/8/2n5/8/3BK3 b - - 0 1", "c3d1", {}, 1},
      {"4k3/8/8/8/8/2n5/8/N2BK3 b - - 0 1", "c3d1", {}, 0},
      {"4k3/8/8/8/8/2n5/8/N2RK3 b - - 0 1", "c3d1", {}, 1},
      {"4k3/8/8/8/8/2n5/8/4K3 b - - 0 1", "c3d5", {}, 0},
  };
  postable::RunTable("WasValuableFigureCaptured", captured,
                     [](TChessboard* p, const TCase&) { return int(WasValuableFigureCaptured(p)); });
  const std::vector<TCase> lone = {
      {"4k3/8/8/8/3r4/8/8/3QK3 b - - 0 1", "", {}, 1},
      {"4k3/8/8/8/3r4/8/8/R2QK3 b - - 0 1", "", {}, 0},
      {"8/8/8/8/8/3k4/3N4/7K b - - 0 1", "", {}, 1},
      {"8/8/8/8/8/3k4/3N4/4K3 b - - 0 1", "", {}, 0},
      // In check from another man only the king's capture counts.
      {"4k3/5P2/8/8/3r4/8/8/3QK3 b - - 0 1", "", {}, 0},
  };
  postable::RunTable("CanBlackCaptureLoneWhitePiece", lone,
                     [](TChessboard* p, const TCase&) { return int(CanBlackCaptureLoneWhitePiece(p)); });
}

TEST(ReplyProbes, ChecksAndMateProbes) {
  const std::vector<TCase> blackChecks = {
      {"4k3/8/8/8/8/8/r7/4K3 b - - 0 1", "", {}, 1},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "", {}, 0},
      // The rook on d7 is attacked by the e6 pawn and passed over; on d6 it checks safely.
      {"4k3/3r4/4P3/8/8/8/8/K7 b - - 0 1", "", {}, 0},
      {"4k3/8/3rP3/8/8/8/8/K7 b - - 0 1", "", {}, 1},
  };
  postable::RunTable("HasBlackFigureCheckOrSafeMove", blackChecks,
                     [](TChessboard* p, const TCase&) { return int(HasBlackFigureCheckOrSafeMove(p)); });
  const std::vector<TCase> avoiding = {
      // A move after which Black has no legal reply at all; a mated White has no move.
      {"k7/2Q5/8/8/8/8/8/K7 w - - 0 1", "", {}, 1},
      {"6k1/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("HasWhiteMoveAvoidingMateByBlack", avoiding,
                     [](TChessboard* p, const TCase&) { return int(HasWhiteMoveAvoidingMateByBlack(p)); });
  const std::vector<TCase> safeChecks = {
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "", {Sq("a8"), Sq("b6")}, 1},
      // The man on b never moves: without the rook's checks nothing is left.
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "", {Sq("a8"), Sq("h1")}, 0},
      // A check the black king answers by taking the checker does not count.
      {"k7/8/8/8/8/8/8/1R5K w - - 0 1", "", {Sq("a8"), Sq("h1")}, 0},
  };
  postable::RunTable("HasWhiteSafeCheckWithoutFlightNear", safeChecks, [](TChessboard* p, const TCase& c) {
    return int(HasWhiteSafeCheckWithoutFlightNear(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

}  // namespace
