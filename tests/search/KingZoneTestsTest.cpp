// Tests on the black king's surroundings and on lines.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "board/Perft.h"
#include "search/sorters/KingZoneTests.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(KingZoneTests, SumsAndSteps) {
  // A cornered king: three squares only; the rook on the g-file attacks g8 and g7.
  searchtest::Root root = searchtest::MakeRoot("7k/8/8/8/8/8/8/K5R1 w - - 0 1", 3);
  TChessboard* p = &root->board;
  EXPECT_EQ(SumWhiteAttacksAroundBlackKing(p), 2);
  EXPECT_EQ(SumWhiteAttacksAroundBlackKingInner(p), 1);  // g8 is an edge square attacked once
  EXPECT_EQ(HasBlackKingRoomyStepTowards(p, Sq("g7")), 1);
  EXPECT_EQ(HasBlackKingRoomyStepTowards(p, Sq("e8")), 0);
  EXPECT_EQ(FindBlackKingStepTowards(p, Sq("h7")), Sq("h8"));
  EXPECT_EQ(FindBlackKingStepTowards(p, Sq("h6")), Sq("h7"));
  EXPECT_EQ(CountBlackPawnsNearSquare(p->m_aBoard, Sq("e4")), 0);
}

TEST(KingZoneTests, Edges) {
  postable::RunTable("GetBlackKingEdge",
                     {
                         {"8/8/8/k7/8/8/8/7K w - - 0 1", "", {}, 1},
                         {"8/8/8/7k/8/8/8/K7 w - - 0 1", "", {}, 3},
                         {"3k4/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 2},
                         {"7k/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 255},
                         {"8/8/8/8/8/8/1k6/7K w - - 0 1", "", {}, 255},
                         {"8/8/8/3k4/8/8/8/K7 w - - 0 1", "", {}, 255},
                     },
                     [](TChessboard* p, const postable::TCase&) { return int(GetBlackKingEdge(p)); });
  searchtest::Root root = searchtest::MakeRoot("8/8/8/k7/8/8/8/7K w - - 0 1", 3);
  EXPECT_EQ(IsSquareAwayAlongBlackKingEdge(&root->board, Sq("a7"), 1), 1);
  EXPECT_EQ(IsSquareAwayAlongBlackKingEdge(&root->board, Sq("a6"), 1), 0);
  EXPECT_EQ(IsSquareAwayAlongBlackKingEdge(&root->board, Sq("a7"), 2), 0);
}

TEST(KingZoneTests, PinsAndChecks) {
  // The rook on e1 pins the knight on e5 against the king on e8; facing a rook it does not.
  postable::RunTable("DoesPiecePinBlackPiece",
                     {
                         {"4k3/8/8/4n3/8/8/8/K3R3 w - - 0 1", "", {Sq("e1")}, 1},
                         {"4k3/8/8/4r3/8/8/8/K3R3 w - - 0 1", "", {Sq("e1")}, 0},
                         {"4k3/8/8/8/8/8/8/K2R4 w - - 0 1", "", {Sq("d1")}, 0},
                     },
                     [](TChessboard* p, const postable::TCase& c) {
                       return int(DoesPiecePinBlackPiece(p, static_cast<uint8_t>(c.Arg(0))));
                     });
  // A check Black meets by interposing: false.
  searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/3r4/K6R w - - 0 1", 3);
  EXPECT_EQ(DoesCheckDriveKingToEdge(MakeChildByGenerators(&root->board, perftboards::Coord("h1h8"))), 0);
}
