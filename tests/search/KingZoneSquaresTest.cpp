// Squares around the kings: table rows through the shared harness, the flights toward the white
// king against the raw-board oracle, and the always-false neighbour test on playouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "board/BoardTables.h"
#include "search/predicates/KingZoneSquares.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(KingZoneSquares, SquareWeights) {
  const std::vector<TCase> rows = {
      {"8/8/4k3/8/8/8/8/K7 w - - 0 1", "", {4, 5}, 255},
      {"8/8/4k3/8/8/8/8/K7 w - - 0 1", "", {2, 7}, 24},
      {"8/8/4k3/8/8/8/8/K7 w - - 0 1", "", {4, 4}, 0},
      {"8/8/4k3/8/8/8/8/K7 w - - 0 1", "", {3, 5}, 3},
      {"8/8/4k3/8/8/8/8/K7 w - - 0 1", "", {0, 0}, 8},
      // On the 7th rank a neighbouring file at or below the king's rank weighs nothing.
      {"8/4k3/8/8/8/8/8/K7 w - - 0 1", "", {3, 6}, 0},
      {"8/4k3/8/8/8/8/8/K7 w - - 0 1", "", {3, 2}, 0},
      {"8/4k3/8/8/8/8/8/K7 w - - 0 1", "", {1, 2}, 3 + 3},
  };
  postable::RunTable("GetBlackKingSquareWeight", rows, [](TChessboard* p, const TCase& c) {
    return int(GetBlackKingSquareWeight(p, c.Arg(0), c.Arg(1)));
  });
}

TEST(KingZoneSquares, FlightsTowardTheWhiteKing) {
  const std::vector<TCase> rows = {
      {"8/8/8/3k4/8/8/8/3K4 w - - 0 1", "", {}, 3},
      {"8/8/8/3k4/7R/8/8/3K4 w - - 0 1", "", {}, 0},
      // The black king is lifted: the rook's file runs through its square.
      {"3R4/8/8/3k4/8/8/8/6K1 b - - 0 1", "", {}, 2},
      // Kings on one diagonal: the file toward the white king.
      {"8/8/8/3k4/8/8/K7/2R5 b - - 0 1", "", {}, 0},
  };
  postable::RunTable("CountBlackKingFlightsTowardWhiteKing", rows,
                     [](TChessboard* p, const TCase&) { return int(CountBlackKingFlightsTowardWhiteKing(p)); });
  int counted = 0;
  postable::ForEachPlayoutPosition(1431, 800, [&](TChessboard* p) {
    const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
    if (bk >= 64 || wk >= 64) return;
    PieceCode board[64];
    std::memcpy(board, p->m_aBoard, 64);
    board[bk] = Empty;
    const int df = FileOf(wk) - FileOf(bk), dr = RankOf(wk) - RankOf(bk);
    const bool alongRank = std::abs(dr) > std::abs(df);
    int expected = 0;
    for (int s = 0; s < 64; ++s) {
      const bool inRow = alongRank ? RankOf(s) == RankOf(bk) + Sign(dr) && std::abs(FileOf(s) - FileOf(bk)) <= 1
                                   : FileOf(s) == FileOf(bk) + Sign(df) && std::abs(RankOf(s) - RankOf(bk)) <= 1;
      if (inRow && !testboards::OracleAttackedBy(board, s, true)) ++expected;
    }
    counted += expected;
    EXPECT_EQ(postable::Unchanged(p, "CountBlackKingFlightsTowardWhiteKing", [&] { return int(CountBlackKingFlightsTowardWhiteKing(p)); }),
              expected);
  });
  EXPECT_GT(counted, 300);
}

TEST(KingZoneSquares, WalksBandsAndListedSquares) {
  const std::vector<TCase> walks = {
      {"8/8/8/3k4/8/8/8/K7 b - - 0 1", "", {1, 3, 4}, 1},
      {"8/8/8/3k4/8/8/8/K7 b - - 0 1", "", {2, 3, 4}, 1},
      // Every neighbour of h8 attacked: no walk.
      {"7k/8/8/8/8/8/8/K5RR b - - 0 1", "", {1, 7, 7}, 0},
      {"7k/8/8/8/8/8/8/K5RR b - - 0 1", "", {2, 7, 7}, 0},
  };
  postable::RunTable("CanKingWalkUnattacked", walks, [](TChessboard* p, const TCase& c) {
    return int(CanKingWalkUnattacked(p, c.Arg(0), c.Arg(1), c.Arg(2)));
  });
  const std::vector<TCase> bands = {
      {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "", {0, 2}, 1},
      {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "", {0, 1}, 0},
      {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "", {4, 1}, 1},
      {"4k3/8/8/8/8/1p6/8/K7 w - - 0 1", "", {2, 3}, 1},
      // The black king and the figures do not count.
      {"4k3/8/8/8/8/8/8/K2R4 w - - 0 1", "", {4, 8}, 0},
  };
  postable::RunTable("IsKingOrPawnInFileBand", bands, [](TChessboard* p, const TCase& c) {
    return int(IsKingOrPawnInFileBand(p, c.Arg(0), c.Arg(1)));
  });
  auto root = perftboards::MakeRoot("8/8/8/8/8/1k6/8/4K3 w - - 0 1", 41);
  TSquareSet set{};
  for (const char* s : {"a2", "b3", "c2", "a1", "a3"}) AddSquareToSet(&set, uint8_t(Sq(s)));
  EXPECT_EQ(CountListedSquaresNearBlackKing(&root->board, &set), 3);
  const std::vector<TCase> above = {
      {"4k3/6K1/8/8/8/8/8/8 w - - 0 1", "", {5, 6}, 1},
      {"4k3/6K1/8/8/8/8/8/8 w - - 0 1", "", {5, 7}, 0},
      {"4k3/6K1/8/8/8/8/8/8 w - - 0 1", "", {5, 3}, 0},
      {"4k3/8/8/8/8/8/8/6K1 w - - 0 1", "", {5, 6}, 0},
  };
  postable::RunTable("IsSquareAboveCoveredByWhite", above, [](TChessboard* p, const TCase& c) {
    return int(IsSquareAboveCoveredByWhite(p, c.Arg(0), c.Arg(1)));
  });
}

TEST(KingZoneSquares, WhiteKingApproachAndBackRankReach) {
  const std::vector<TCase> approach = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e3")}, 1},
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "", {Sq("e3")}, 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e5"), Sq("e2")}, 0},
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "", {Sq("e5"), Sq("g3")}, 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e5"), Sq("g3")}, 1},
  };
  postable::RunTable("CanWhiteKingApproachAnySquare", approach, [](TChessboard* p, const TCase& c) {
    std::vector<uint8_t> squares(c.args.begin(), c.args.end());
    return int(CanWhiteKingApproachAnySquare(p, uint8_t(squares.size()), squares.data()));
  });
  const std::vector<TCase> backRank = {
      // The last move put a rook on b1's file; the white king is far away.
      {"r3k3/8/8/8/6K1/8/8/8 b - - 0 1", "a8b8", {Sq("b2")}, 1},
      {"r3k3/8/8/8/6K1/8/8/8 b - - 0 1", "e8d8", {Sq("b2")}, 0},
      {"r3k3/8/8/8/6K1/8/8/8 b - - 0 1", "a8b8", {Sq("b3")}, 0},
      // The white king two steps from b1: the common neighbours c1, c2 decide.
      {"r3k3/8/8/8/8/8/3K4/8 b - - 0 1", "a8b8", {Sq("b2")}, 0},
      {"r1r1k3/8/8/8/8/8/3K4/8 b - - 0 1", "a8b8", {Sq("b2")}, 1},
  };
  postable::RunTable("IsBackRankSquareOutOfWhiteKingReach", backRank, [](TChessboard* p, const TCase& c) {
    return int(IsBackRankSquareOutOfWhiteKingReach(p, uint8_t(c.Arg(0))));
  });
}

TEST(KingZoneSquares, QueenEndingConfinement) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
      {"3qk3/4p3/8/8/8/8/8/Q3K3 w - - 0 1", "", {}, 0},
      {"6qk/7p/8/8/8/8/8/4K1Q1 w - - 0 1", "", {}, 1},
      {"6qk/6pp/8/8/8/8/P7/4K3 w - - 0 1", "", {}, 1},
      {"3qk3/4p3/8/8/8/8/P7/4K3 w - - 0 1", "", {}, 0},
      // White has more than the queen: outside the ending, true.
      {"3qk3/4p3/8/8/8/8/8/Q2RK3 w - - 0 1", "", {}, 1},
  };
  postable::RunTable("IsBlackKingConfinedInQueenEnding", rows,
                     [](TChessboard* p, const TCase&) { return int(IsBlackKingConfinedInQueenEnding(p)); });
}

// White's attack includes its king's, so no neighbour of the white king is ever uncovered.
TEST(KingZoneSquares, NoNeighbourOfTheWhiteKingIsUncovered) {
  postable::ForEachPlayoutPosition(1433, 600, [&](TChessboard* p) {
    EXPECT_FALSE(postable::Unchanged(p, "HasUncoveredSquareNextToWhiteKing", [&] { return HasUncoveredSquareNextToWhiteKing(p); }));
  });
  auto root = perftboards::MakeRoot("k7/8/8/8/8/8/8/7K w - - 0 1", 41);
  EXPECT_FALSE(HasUncoveredSquareNextToWhiteKing(&root->board));
}

}  // namespace
