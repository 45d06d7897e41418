#include <gtest/gtest.h>

#include "search/predicates/SafeWhiteFigureMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// Rows whose answer does not hang on the loss test of a single move: no legal move at all, a
// double check, or a move that uncovers check of the black king.
TEST(SafeWhiteFigureMovesTest, RowsWithoutLossTrials) {
  const std::vector<postable::TCase> knights = {
      {"4k3/8/8/8/4r3/8/4N3/4K3 w", "", {Sq("e2")}, 0},  // pinned knight
      {"4k3/8/8/8/8/8/PP6/NK6 w", "", {Sq("a1")}, 0},    // every jump lands on an own man
  };
  postable::RunTable("HasSafeWhiteKnightMove", knights, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(HasSafeWhiteKnightMove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
  const std::vector<postable::TCase> lines = {
      {"7k/8/5R2/8/3Q4/8/8/K7 w", "", {Sq("f6")}, 1},     // leaving the diagonal uncovers the queen
  };
  postable::RunTable("HasSafeWhiteLineMove", lines, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(HasSafeWhiteLineMove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
  // In check by a knight that the rook cannot take: no interposition exists.
  auto knightCheck = postable::PositionOf("4k3/8/8/8/7n/8/8/R3K3 b", "h4g2");
  EXPECT_FALSE(HasSafeWhiteLineMove(knightCheck.position, 0, 0));
  // Double check: never.
  auto twice = postable::PositionOf("7k/8/5R2/8/3Q4/8/8/K7 w", nullptr);
  twice.position->m_nWhiteCheck = DoubleCheck;
  EXPECT_FALSE(HasSafeWhiteLineMove(twice.position, 5, 5));
}

}  // namespace
