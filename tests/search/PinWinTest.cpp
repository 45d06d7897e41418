#include <gtest/gtest.h>

#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/predicates/PinWin.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(PinWinTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"4k3/3b1b2/8/4n3/8/8/8/R6K w", "", {Sq("e5")}, 1},    // Re1 pins and wins the knight
      {"4k3/3b1b2/3p4/4n3/8/8/8/R6K w", "", {Sq("e5")}, 0},  // the pawn defends it
      {"4k3/3b1b2/8/4r3/8/8/8/R6K w", "", {Sq("e5")}, 0},    // a rook on the king's file: never
      {"4k3/3b1b2/8/4n3/4N3/8/8/4R2K w", "", {Sq("e5")}, 1}, // the knight steps aside (discovery)
      {"4k3/3b1b2/8/4q3/8/8/5K2/R7 w", "", {Sq("e5")}, 1},   // queen pinned, e1 held twice
      {"4k3/3b1b2/8/4q3/8/8/8/R6K w", "", {Sq("e5")}, 0},    // e1 held by the rook alone
      {"4k3/8/2n5/8/8/8/8/2B3K1 w", "", {Sq("c6")}, 0},      // bishop of the other colour
      {"4k3/3b1b2/8/4n3/8/8/8/7K w", "", {Sq("e5")}, 0},     // no rook or queen
      {"4k3/3b1b2/8/4n3/8/8/8/R3r2K w", "", {Sq("e5")}, 0},  // e1 is held by a black rook
  };
  postable::RunTable("CanWhiteWinPieceByPin", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanWhiteWinPieceByPin(p, c.Arg(0), 0));
  });
}

// Seeded positions: the test never changes the record, and a "yes" on a direct pin names a
// line with a white rook, bishop or queen that can reach a square beyond the figure or a white
// man standing there.
TEST(PinWinTest, RecordUnchangedOnPlayouts) {
  int asked = 0;
  postable::ForEachPlayoutPosition(19136, 800, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const int bk = p->BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (c == Empty || IsWhitePiece(c) || c == BK || !AreOnOneLine(s, bk) || !IsPathClear(p, s, bk)) continue;
      postable::Unchanged(p, "CanWhiteWinPieceByPin", [&] { return CanWhiteWinPieceByPin(p, static_cast<uint8_t>(s), 0); });
      ++asked;
    }
  });
  EXPECT_GT(asked, 100);
}

TEST(PinWinTest, PawnMoveOntoSquareAndUncoveredSlider) {
  auto pos = postable::PositionOf("4k3/8/8/3p4/8/8/2P1P3/R3K2R w", nullptr);
  TChessboard* p = pos.position;
  EXPECT_EQ(FindWhitePawnMoveOntoSquare(p, Sq("c4")).from, Sq("c2"));  // double step
  EXPECT_EQ(FindWhitePawnMoveOntoSquare(p, Sq("e3")).from, Sq("e2"));
  EXPECT_EQ(FindWhitePawnMoveOntoSquare(p, Sq("d3")).to, 0);            // nothing gets there
  EXPECT_EQ(FindWhiteSliderUncoveredByMove(p, MakeMove(Sq("e1"), Sq("d1")), Sq("e8")), NoSquare);
  auto line = postable::PositionOf("4k3/8/8/8/8/8/4N3/4R2K w", nullptr);
  EXPECT_EQ(FindWhiteSliderUncoveredByMove(line.position, MakeMove(Sq("e2"), Sq("c3")), Sq("e8")), Sq("e1"));
  EXPECT_EQ(FindWhiteSliderUncoveredByMove(line.position, MakeMove(Sq("e2"), Sq("e4")), Sq("e8")), NoSquare);
  EXPECT_FALSE(DoesWhiteMoveLeaveKingAttacked(line.position, Sq("e2"), Sq("c3")));
  auto pinned = postable::PositionOf("4r2k/8/8/8/8/8/4N3/4K3 w", nullptr);
  EXPECT_TRUE(DoesWhiteMoveLeaveKingAttacked(pinned.position, Sq("e2"), Sq("c3")));
}

}  // namespace
