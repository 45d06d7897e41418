// Square finders of the pendulum-piece analysis: table rows through the shared harness.
#include <gtest/gtest.h>

#include <vector>

#include "search/predicates/SeaSnakeSquares.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SeaSnakeSquares, SafeSquareForBlackFigure) {
  const std::vector<TCase> rows = {
      // The rook's only square g3 is covered by a white pawn.
      {"4k3/8/8/8/7p/5p1r/5P1p/K7 b - - 0 1", "", {Sq("h3"), 0}, NoSquare},
      // b8 is attacked by the white rook but defended by the black king.
      {"r7/p1k5/8/8/8/8/8/1R2K3 b - - 0 1", "", {Sq("a8"), 0}, Sq("b8")},
      // Defended only by the rook itself: not safe; c8 is.
      {"r6k/p7/8/8/8/8/8/1R2K3 b - - 0 1", "", {Sq("a8"), 0}, Sq("c8")},
      // Its only attacker ignored: safe.
      {"r6k/p7/8/8/8/8/8/1R2K3 b - - 0 1", "", {Sq("a8"), 1}, Sq("b8")},
      // An excluded square is not tried.
      {"r7/p1k5/8/8/8/8/8/1R2K3 b - - 0 1", "", {Sq("a8"), 2}, Sq("c8")},
  };
  postable::RunTable("FindSafeSquareForBlackFigure", rows, [](TChessboard* p, const TCase& c) {
    TSquareSet ignore{}, exclude{};
    AddSquareToSet(&ignore, uint8_t(Sq("b1")));
    if (c.Arg(1) == 2) AddSquareToSet(&exclude, uint8_t(Sq("b8")));
    return int(FindSafeSquareForBlackFigure(p, uint8_t(c.Arg(0)), c.Arg(1) == 1 ? &ignore : nullptr, &exclude));
  });
}

TEST(SeaSnakeSquares, KingSquaresForMatingMove) {
  postable::TTablePosition pos = postable::PositionOf("7k/8/8/8/8/8/8/R3K3 w - - 0 1", "");
  TSquareList list{};
  postable::Unchanged(pos.position, "ListKingSquaresForMatingMove", [&] {
    ListKingSquaresForMatingMove(pos.position, &list, perftboards::Coord("a1a8"));
    return 0;
  });
  // Ra8 mates with the king on g6 or h6; the rook's path and destination are never listed.
  EXPECT_TRUE(IsSquareInList(&list, uint8_t(Sq("g6"))));
  EXPECT_TRUE(IsSquareInList(&list, uint8_t(Sq("h6"))));
  EXPECT_FALSE(IsSquareInList(&list, uint8_t(Sq("a5"))));
  EXPECT_FALSE(IsSquareInList(&list, uint8_t(Sq("a8"))));
  EXPECT_FALSE(IsSquareInList(&list, uint8_t(Sq("c3"))));
  // Black to move and in check: no pass, an empty list.
  postable::TTablePosition checked = postable::PositionOf("R6k/8/8/8/8/8/8/4K3 b - - 0 1", "");
  list.m_nCount = 5;
  ListKingSquaresForMatingMove(checked.position, &list, perftboards::Coord("a8b8"));
  EXPECT_EQ(list.m_nCount, 0);
}

TEST(SeaSnakeSquares, KingSquareForMatingCapture) {
  const std::vector<TCase> rows = {
      // Rxa8 mates wherever the white king stands: its own square is the nearest.
      {"n6k/6pp/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("a8"), Sq("b6")}, Sq("e1")},
      // The knight on b6 (moved to a8 for the test) as well.
      {"7k/6pp/1n6/8/8/8/8/R3K3 w - - 0 1", "", {Sq("a8"), Sq("b6")}, Sq("e1")},
      // Double check, the king next to neither square.
      {"n3r2k/6pp/8/8/1b6/8/8/R3K3 w - - 0 1", "", {Sq("a8"), Sq("b6")}, NoSquare},
      // Nothing can take the knight.
      {"n6k/6pp/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a8"), Sq("b6")}, NoSquare},
  };
  postable::RunTable("FindKingSquareForMatingCapture", rows, [](TChessboard* p, const TCase& c) {
    return int(FindKingSquareForMatingCapture(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

TEST(SeaSnakeSquares, SquareNextToWeakBlocker) {
  const std::vector<TCase> rows = {
      // The rook on g8 has no defender and one white attacker: f7 next to it is free.
      {"6rk/4N1pp/8/8/8/8/8/K7 w - - 0 1", "", {}, Sq("f7")},
      // A flight square held only by the white king still counts as a flight.
      {"7k/5K2/8/8/8/8/8/8 w - - 0 1", "", {}, NoSquare},
  };
  postable::RunTable("FindSquareNextToWeakBlackBlocker", rows,
                     [](TChessboard* p, const TCase&) { return int(FindSquareNextToWeakBlackBlocker(p)); });
}

}  // namespace
