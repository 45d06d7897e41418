#include <gtest/gtest.h>

#include <cstring>

#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/FreeFigureCounts.h"
#include "search/predicates/TrialMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(FreeFigureCountsTest, FreeBlackFigures) {
  const std::vector<postable::TCase> rows = {
      {"4k3/pppp4/8/8/8/8/8/4K2Q b", "", {}, 0},  // king and pawns only
      {"4k3/pppp4/8/8/8/8/8/4K2Q w", "", {}, 0},
      {"4k3/4b3/8/8/8/8/8/4R1K1 b", "", {}, 0},   // a pinned bishop has no move
      {"k7/8/8/8/3n4/8/8/4KQ2 b", "", {}, 1},     // a knight with quiet moves
      {"k7/8/8/8/3n4/8/8/4KQ2 w", "", {}, 1},     // White passes first
      {"4k3/8/8/8/8/8/8/r3K2Q w", "", {}, 1},     // passing in check: the checking rook counts
  };
  postable::RunTable("CountFreeBlackFigures", rows,
                     [](TChessboard* p, const postable::TCase&) { return static_cast<int>(CountFreeBlackFigures(p)); });
}

TEST(FreeFigureCountsTest, MobileWhiteFigures) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/8/P7/K7 w", "", {Sq("a1")}, 1},       // the king steps; pawns never count
      {"4k3/8/8/8/8/8/PP6/KB6 w", "", {Sq("b1")}, 1},     // the king is boxed in, the bishop moves
      {"4k3/8/8/8/8/8/PP6/KB6 b", "", {Sq("b1")}, 1},     // Black passes first
      {"4k3/8/8/8/8/8/PPP5/KN6 w", "", {Sq("b1")}, 1},    // a knight
      {"4k3/8/8/8/8/8/PP6/KR6 b", "", {Sq("b1")}, 1},     // a rook
      {"4k3/8/8/8/8/8/PP6/KR2R3 b", "", {Sq("e1")}, 2},   // passing in check: the checker counts
  };
  postable::RunTable("CountMobileWhiteFigures", rows, [](TChessboard* p, const postable::TCase& c) {
    TSquareList squares;
    std::memset(&squares, 0, sizeof squares);
    const uint8_t n = CountMobileWhiteFigures(p, 0, &squares);
    EXPECT_EQ(squares.m_nCount, n) << postable::Describe(c);
    EXPECT_TRUE(IsSquareInList(&squares, static_cast<uint8_t>(c.Arg(0)))) << postable::Describe(c);
    return static_cast<int>(n);
  });
}

// Against generate-and-filter on the board with the man simply taken off.
TEST(FreeFigureCountsTest, BlackMoveWithoutPieceMatchesOracle) {
  int compared = 0, none = 0;
  postable::ForEachPlayoutPosition(1902, 300, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    for (int s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (c == Empty || c == WK || c == BK) continue;
      bool expected;
      {
        TLiftedSquareScope lifted(p, static_cast<uint8_t>(s));
        expected = !postable::OracleLegalMoves(p).empty();
      }
      unsigned char before[postable::RecordBytes];
      std::memcpy(before, p, sizeof before);
      EXPECT_EQ(HasBlackLegalMoveWithoutPiece(p, static_cast<uint8_t>(s)), expected) << s;
      EXPECT_EQ(std::memcmp(before, p, sizeof before), 0) << s;
      ++compared;
      none += !expected;
    }
  });
  EXPECT_GT(compared, 500);
  // Taking the only blocker off lets a check through: a position with no move left.
  auto t = postable::PositionOf("k7/2K5/8/8/8/8/p7/R7 b", nullptr);
  EXPECT_TRUE(HasBlackAnyLegalMove(t.position));
  EXPECT_FALSE(HasBlackLegalMoveWithoutPiece(t.position, Sq("a2")));
  EXPECT_EQ(t.position->m_aBoard[Sq("a2")], BP);
}

}  // namespace
