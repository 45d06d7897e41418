// Ray scans and line tests.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Lines.h"
#include "board/TestBoards.h"
#include "board/LineGeometry.h"

using namespace testboards;

namespace {

TEST(RayScans, StartSquareNeverExaminedAndEdgeStops) {
  const TChessboard b = Board("k7/8/8/8/R6R/8/8/7K");
  EXPECT_EQ(FindWhiteLineMoverOnRay(&b, 7, 3, 1, 0), NoSquare);  // from h4 to the right: nothing
  EXPECT_FALSE(IsWhiteLineMoverOnRay(&b, 7, 3, 1, 0));
  EXPECT_EQ(FindWhiteLineMoverOnRay(&b, 7, 3, -1, 0), Sq("a4"));
  EXPECT_EQ(FindWhiteLineMoverOnRay(&b, 0, 3, 0, 0), NoSquare);   // no direction
}

TEST(RayScans, SliderByRayKind) {
  const TChessboard bishop = Board("k7/8/8/8/8/2B5/8/R6K");
  EXPECT_EQ(FindWhiteSliderOnRay(&bishop, 0, 0, 1, 1), Sq("c3"));
  EXPECT_EQ(FindWhiteSliderOnRay(&bishop, 0, 0, 1, 0), NoSquare);  // the king h1 ends the rank
  const TChessboard rookOnDiagonal = Board("k7/8/8/8/8/2R5/8/7K");
  EXPECT_EQ(FindWhiteSliderOnRay(&rookOnDiagonal, 0, 0, 1, 1), NoSquare);
  EXPECT_EQ(FindWhiteSliderOnRay(&rookOnDiagonal, 2, 0, 0, 1), Sq("c3"));
  const TChessboard black = Board("k7/8/8/3q4/8/8/8/7K");
  EXPECT_EQ(FindBlackSliderOnRay(&black, 0, 1, 1, 1), Sq("d5"));
  EXPECT_EQ(FindBlackLineMoverOnRay(&black, 3, 0, 0, 1), Sq("d5"));
  EXPECT_EQ(FindBlackDiagonalMoverOnRay(&black, 0, 1, 1, 1), Sq("d5"));
  EXPECT_EQ(FindWhiteDiagonalMoverOnRay(&black, 0, 1, 1, 1), NoSquare);
  EXPECT_FALSE(IsWhiteDiagonalMoverOnRay(&black, 0, 1, 1, 1));
}

TEST(LineTests, HoldFileAndRank) {
  const TChessboard seventh = Board("4k3/R7/8/8/8/8/8/7K");
  EXPECT_TRUE(DoesWhiteLineMoverHoldRank(&seventh, 6));
  const TChessboard blocked = Board("4k3/R1n5/8/8/8/8/8/7K");
  EXPECT_FALSE(DoesWhiteLineMoverHoldRank(&blocked, 6));
  const TChessboard fromRight = Board("4k3/R1n4R/8/8/8/8/8/7K");
  EXPECT_TRUE(DoesWhiteLineMoverHoldRank(&fromRight, 6));
  const TChessboard onSquare = Board("4kR2/8/8/8/8/8/8/7K");
  EXPECT_TRUE(DoesWhiteLineMoverHoldFile(&onSquare, 5));
  const TChessboard file = Board("3k4/8/8/8/8/8/8/2R4K");
  EXPECT_TRUE(DoesWhiteLineMoverHoldFile(&file, 2));
  EXPECT_FALSE(DoesWhiteLineMoverHoldFile(&file, 1));
  EXPECT_FALSE(DoesWhiteLineMoverHoldFile(&file, 8));
}

TEST(LineTests, SliderXRayThroughOnePiece) {
  struct Case {
    const char* fen;
    bool expected;
  } cases[] = {
      {"4k3/8/8/8/4N3/8/8/4R2K", true},
      {"4k3/8/8/8/4r3/8/8/4R2K", false},
      {"4k3/8/8/8/4n3/8/8/4R2K", true},
      {"4k3/8/8/8/8/8/8/4R2K", false},
      {"4k3/8/4n3/8/4N3/8/8/4R2K", false},
  };
  for (const Case& c : cases) {
    const TChessboard b = Board(c.fen);
    EXPECT_EQ(DoesWhiteSliderXRayBlackKing(&b, Sq("e1")), c.expected) << c.fen;
  }
  const TChessboard diag = Board("7k/8/8/4p3/8/8/1B6/K7");
  EXPECT_TRUE(DoesWhiteSliderXRayBlackKing(&diag, Sq("b2")));
  const TChessboard wrongKind = Board("7k/8/8/4p3/8/8/1R6/K7");
  EXPECT_FALSE(DoesWhiteSliderXRayBlackKing(&wrongKind, Sq("b2")));
}

TEST(LineTests, PieceReachesKingZone) {
  struct Case {
    const char* fen;
    const char* square;
    bool expected;
  } cases[] = {
      {"8/8/8/4k3/8/8/1N6/7K", "b2", false},  // three files and three ranks
      {"8/8/8/4k3/8/1N6/8/7K", "b3", true},   // three files and two ranks
      {"8/8/8/R1k5/8/8/8/7K", "a5", true},
      {"8/8/8/RPk5/8/8/8/7K", "a5", true},    // b5 is reached first, whatever stands on it
      {"8/8/8/4k3/8/4B3/8/7K", "e3", true},   // on the king's file two ranks away
      {"8/8/8/4k3/8/2R5/8/7K", "c3", false},  // two files and two ranks
      {"8/8/8/4k3/8/8/1B6/7K", "b2", true},   // long diagonal towards the king
      {"8/8/8/4k3/8/2p5/1B6/7K", "b2", false},
      {"8/8/8/4k3/8/8/8/Q6K", "a1", true},    // queen: no file or rank, diagonal reaches
      {"8/8/8/4k3/8/8/3P4/7K", "d2", false},
      {"8/8/8/4k3/3P4/8/8/7K", "d4", true},
      {"8/8/8/4k3/8/8/8/7K", "h1", false},    // the king
  };
  for (const Case& c : cases) {
    const TChessboard b = Board(c.fen);
    EXPECT_EQ(DoesWhitePieceReachBlackKingZone(&b, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.expected)
        << c.fen << " " << c.square;
  }
}

TEST(LineTests, CoverSquaresBetween) {
  const TChessboard b = Board("8/8/8/8/4k3/8/8/R6K");
  EXPECT_TRUE(DoesWhiteCoverSquaresBetween(&b, 0, 0, 7, 7));   // no common neighbour
  EXPECT_FALSE(DoesWhiteCoverSquaresBetween(&b, 3, 3, 5, 3));  // d4-f4: e5, e4, e3 not all covered
  const TChessboard rank = Board("k7/8/8/8/8/R7/8/7K");
  EXPECT_TRUE(DoesWhiteCoverSquaresBetween(&rank, 2, 1, 2, 3));  // c2-c4: b3, c3, d3 all on the rook's rank
  const TChessboard short_ = Board("k7/8/8/8/8/R1n5/8/7K");
  EXPECT_FALSE(DoesWhiteCoverSquaresBetween(&short_, 2, 1, 2, 3));  // d3 is shielded
}

TEST(LineGeometry, CommonNeighboursAndBetween) {
  const auto common = [](const char* a, const char* b) {
    TSquareSet set;
    const int n = GetCommonNeighbourSquares(Sq(a), Sq(b), &set);
    return std::vector<uint8_t>(set.m_aSquares, set.m_aSquares + n);
  };
  EXPECT_EQ(common("e4", "g6"), (std::vector<uint8_t>{Sq("f5")}));
  EXPECT_EQ(common("e4", "g5"), (std::vector<uint8_t>{Sq("f4"), Sq("f5")}));
  EXPECT_EQ(common("h8", "f8"), (std::vector<uint8_t>{Sq("g8"), Sq("g7")}));
  EXPECT_EQ(common("a1", "a3"), (std::vector<uint8_t>{Sq("a2"), Sq("b2")}));
  EXPECT_EQ(common("d2", "d4"), (std::vector<uint8_t>{Sq("c3"), Sq("d3"), Sq("e3")}));
  EXPECT_TRUE(common("a1", "h8").empty());
  EXPECT_TRUE(IsSquareBetween(Sq("c3"), Sq("a1"), Sq("h8")));
  EXPECT_TRUE(IsSquareBetween(Sq("e4"), Sq("e1"), Sq("e8")));
  EXPECT_TRUE(IsSquareBetween(Sq("c1"), Sq("h1"), Sq("a1")));
  EXPECT_FALSE(IsSquareBetween(Sq("a1"), Sq("a1"), Sq("h8")));
  EXPECT_FALSE(IsSquareBetween(Sq("c3"), Sq("a1"), Sq("a1")));
  EXPECT_FALSE(IsSquareBetween(Sq("b2"), Sq("a1"), Sq("b3")));  // knight-distance pair
  EXPECT_FALSE(IsSquareBetween(Sq("d2"), Sq("a1"), Sq("h8")));
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b)
      for (int c = 0; c < 64; ++c) {
        // Between exactly when on the segment: distances add up along one line.
        const bool line = b != c && (FileOf(b) == FileOf(c) || RankOf(b) == RankOf(c) ||
                                     std::abs(FileOf(b) - FileOf(c)) == std::abs(RankOf(b) - RankOf(c)));
        const bool expected = line && a != b && a != c && KingDistance(a, b) + KingDistance(a, c) == KingDistance(b, c) &&
                              (FileOf(a) - FileOf(b)) * (RankOf(c) - RankOf(b)) == (RankOf(a) - RankOf(b)) * (FileOf(c) - FileOf(b));
        ASSERT_EQ(IsSquareBetween(a, b, c), expected) << a << " " << b << " " << c;
      }
}

}  // namespace
