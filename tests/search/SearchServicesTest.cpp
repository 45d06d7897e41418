#include <gtest/gtest.h>

#include "board/AttackerLists.h"
#include "search/SearchServices.h"
#include "tests/board/PositionFixtures.h"

namespace {

using fixtures::Pos;
using testboards::Sq;

TEST(SearchServicesTest, MoveOffLine) {
  const struct {
    const char* fen;
    const char* square;
    int dx, dy;
    bool expected;
  } cases[] = {
      {"7k/8/8/8/8/8/3P4/K2R4", "d1", 0, 1, true},    // c1 is free
      {"7k/8/8/8/8/8/3P4/K1NRN3", "d1", 0, 1, false}, // c1 and e1 hold white men
      {"7k/8/8/8/8/8/3p4/K1NRN3", "d1", 0, 1, false}, // d2 lies on the file itself
      {"7k/8/8/8/8/8/8/K1NRNn2", "d1", 1, 0, true},   // off the rank: d2
      {"7k/8/8/8/8/3P4/8/K7", "d3", 0, 1, false},     // pawn: the push is along the file
      {"7k/8/8/8/8/3P4/8/K7", "d3", 1, 0, true},      // ... off a rank
      {"7k/8/8/8/2p5/3P4/8/K7", "d3", 0, 1, true},    // the capture leaves the file
      {"7k/8/8/8/8/8/8/K6N", "h1", 1, 1, true},       // knights: any move
      {"r6k/8/8/8/8/8/8/K7", "a1", 0, 1, true},       // king: b1 and b2 are free
      {"1r5k/8/8/8/8/8/1r6/K7", "a1", 0, 1, false},   // b1 watched, b2 defended
  };
  for (const auto& c : cases) {
    const TChessboard p = Pos(c.fen);
    const uint8_t s = Sq(c.square);
    EXPECT_EQ(HasWhiteMoveOffLine(&p, FileOf(s), RankOf(s), c.dx, c.dy), c.expected) << c.fen << " " << c.square;
  }
}

TEST(SearchServicesTest, MoveGivesCheck) {
  const struct {
    const char* fen;
    const char* from;
    const char* to;
    uint8_t promotion;
    bool expected;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3", "a1", "a8", 0, true},
      {"4k3/8/8/8/8/8/8/R3K3", "a1", "a7", 0, false},
      {"4k3/8/8/8/4Q3/8/8/4R1K1", "e4", "h4", 0, false},  // a queen move is not tested for discovery
      {"4k3/8/8/8/4B3/8/8/4R1K1", "e4", "a8", 0, true},   // the bishop uncovers the rook
      {"4k3/8/8/8/4B3/8/8/4R1K1", "e4", "b1", 0, true},
      {"4k3/8/8/8/4N3/8/8/4R1K1", "e4", "d6", 0, true},
      {"4k3/8/8/8/4R3/8/8/4R1K1", "e4", "e5", 0, true},   // a rook along the file checks directly
      {"3k4/2P5/8/8/8/8/8/4K3", "c7", "c8", KindQueen, true},
      {"5k2/2P5/8/8/8/8/8/4K3", "c7", "c8", KindQueen, true},   // along the rank
      {"8/2P5/4k3/8/8/8/8/4K3", "c7", "c8", KindKnight, false},
      {"8/2P5/1k6/8/8/8/8/4K3", "c7", "c8", KindKnight, true},
      {"5k2/8/8/8/8/8/8/4K2R", "e1", "g1", 0, true},      // castling: the rook checks from f1
      {"6k1/8/8/8/8/8/8/4K2R", "e1", "g1", 0, false},
      {"8/8/4k3/8/8/3P4/8/4K3", "d3", "d4", 0, false},
      {"8/8/8/4k3/8/3P4/8/4K3", "d3", "d4", 0, true},
  };
  for (const auto& c : cases) {
    const TChessboard p = Pos(c.fen);
    EXPECT_EQ(DoesWhiteMoveGiveCheck(&p, MakeMove(Sq(c.from), Sq(c.to), c.promotion)), c.expected)
        << c.fen << " " << c.from << c.to;
  }
}

TEST(SearchServicesTest, PawnPaths) {
  const TChessboard p = Pos("4k3/3p4/2p1p3/8/3P4/8/8/4K3");
  EXPECT_TRUE(IsSquareAttackedByWhitePawn(&p, 2, 4));   // c5 by d4
  EXPECT_FALSE(IsSquareAttackedByWhitePawn(&p, 3, 4));  // d5
  EXPECT_FALSE(IsSquareAttackedByWhitePawn(&p, 2, 1));  // second rank
  // d4: d7 on the file; c6 and e6 two ranks ahead on the neighbouring files.
  EXPECT_EQ(CountBlackPawnsObstructing(&p, 3, 3), 3);
  // d5: d7 on the file; c6 and e6 lie only one rank ahead: not counted.
  EXPECT_EQ(CountBlackPawnsObstructing(&p, 3, 4), 1);
  EXPECT_TRUE(HasBlackPawnAheadOfSquare(&p, 3, 3));
  EXPECT_FALSE(HasBlackPawnAheadOfSquare(&p, 3, 6));
  EXPECT_FALSE(HasBlackPawnAheadOfSquare(&p, 7, 3));  // h-file: g and h only
  const TChessboard pinned = Pos("4k3/8/b7/8/8/3P4/4K3/8");
  EXPECT_TRUE(IsSquareAttackedByWhitePawn(&pinned, 2, 3));   // d3xc4 stays on the pin line a6-e2
  EXPECT_FALSE(IsSquareAttackedByWhitePawn(&pinned, 4, 3));  // d3xe4 leaves it
}

TEST(SearchServicesTest, BishopsAndLegalAttackers) {
  const TChessboard both = Pos("4k3/8/8/8/3BB3/8/8/4K3"), same = Pos("4k3/8/8/8/3B1B2/8/8/4K3", true, false),
                    one = Pos("4k3/8/8/8/3B4/8/8/4K3"), scanned = Pos("4k3/8/8/8/3BB3/8/8/4K3", true, false);
  EXPECT_TRUE(AreWhiteBishopsOnBothColours(&both));
  EXPECT_TRUE(AreWhiteBishopsOnBothColours(&scanned));
  EXPECT_FALSE(AreWhiteBishopsOnBothColours(&same));
  EXPECT_FALSE(AreWhiteBishopsOnBothColours(&one));

  // e4 attacked by the knight d6: defenders are the pawn d3 and the rook e1 behind the queen e2.
  const TChessboard p = Pos("4k3/8/3n4/8/4B3/3P4/4Q3/4R1K1");
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListLegalWhiteAttackers(&p, 4, 3, list);
  ASSERT_GE(n, 3);
  EXPECT_EQ(list[0], Sq("d3"));
  bool rookXRay = false;
  for (int i = 0; i < n; ++i) rookXRay = rookXRay || list[i] == (Sq("e1") | AttackerXRay);
  EXPECT_TRUE(rookXRay);
  // The king is never listed, whether Black attacks the square or not.
  const TChessboard k = Pos("4k3/8/8/8/8/8/3r4/4K3");
  EXPECT_EQ(ListLegalWhiteAttackers(&k, 3, 1, list), 0);
  const TChessboard kd = Pos("4k3/8/8/8/8/1n6/3r4/4K3");
  EXPECT_EQ(ListLegalWhiteAttackers(&kd, 3, 1, list), 0);
  // Queen behind bishop behind pawn: the pawn plainly, the bishop and the queen as x-rays.
  const TChessboard battery = Pos("4k3/8/8/3r4/4P3/5B2/6Q1/K7");
  ASSERT_EQ(ListLegalWhiteAttackers(&battery, 3, 4, list), 3);
  EXPECT_EQ(list[0], Sq("e4"));
  EXPECT_EQ(list[1], Sq("f3") | AttackerXRay);
  EXPECT_EQ(list[2], Sq("g2") | AttackerXRay);
  // A rook pinned on the e-file captures along it, not along a rank.
  const TChessboard pinned = Pos("4r1k1/8/8/8/8/8/r3R3/4K3");
  EXPECT_EQ(ListLegalWhiteAttackers(&pinned, 4, 7, list), 1);
  EXPECT_EQ(ListLegalWhiteAttackers(&pinned, 0, 1, list), 0);
  // A pinned knight never; three knights found without tracked squares.
  const TChessboard knight = Pos("4r1k1/8/8/8/8/4N3/8/4K3");
  EXPECT_EQ(ListLegalWhiteAttackers(&knight, 3, 4, list), 0);
}

TEST(SearchServicesTest, MovesNearSquareAndRoutes) {
  TMove moves[] = {MakeMove(Sq("e8"), Sq("d7")), MakeMove(Sq("e8"), Sq("f8")), MakeMove(Sq("a1"), Sq("d6")),
                   MakeMove(Sq("e8"), Sq("e7"))};
  EXPECT_EQ(RemoveMovesNearSquare(moves, 4, Sq("e8"), Sq("d6")), 2);
  EXPECT_EQ(moves[0].to, Sq("f8"));
  EXPECT_EQ(moves[1].from, Sq("a1"));

  bool usable[64];
  for (bool& u : usable) u = true;
  uint8_t route[64];
  EXPECT_EQ(FindShortestKingWalk(0, 0, 7, 7, usable, route), 8);
  EXPECT_EQ(route[0], Sq("a1"));
  EXPECT_EQ(route[1], Sq("b2"));
  EXPECT_EQ(route[7], Sq("h8"));
  for (int r = 0; r < 7; ++r) usable[SquareOf(4, r)] = false;  // a wall on the e-file below e8
  const int length = FindShortestKingWalk(0, 0, 7, 0, usable, route);
  EXPECT_EQ(length, 15);  // seven steps up to e8 and seven down again
  EXPECT_EQ(route[7], Sq("e8"));
  usable[SquareOf(4, 7)] = false;
  EXPECT_EQ(FindShortestKingWalk(0, 0, 7, 0, usable, route), 0);
}

TEST(SearchServicesTest, SoleCapturerAnswers) {
  // The rook on h1 is attacked only by the knight g3; a bishop on h2 takes the knight, a knight
  // there cannot.
  TChessboard bishop = Pos("7k/8/8/8/8/6n1/7B/K6R");
  EXPECT_TRUE(CanWhitePieceAnswerSoleCapturer(&bishop, Sq("h2"), Sq("h1")));
  TChessboard knight = Pos("7k/8/8/8/8/6n1/7N/K6R");
  EXPECT_FALSE(CanWhitePieceAnswerSoleCapturer(&knight, Sq("h2"), Sq("h1")));
  // A rook on a8 attacked along the rank by a rook on h8: a piece that can block on e8 answers.
  TChessboard far = Pos("R6r/8/8/8/3kN3/8/8/K7");
  EXPECT_FALSE(CanWhitePieceAnswerSoleCapturer(&far, Sq("e4"), Sq("a8")));
  TChessboard block = Pos("R6r/8/5N2/8/3k4/8/8/K7");
  EXPECT_TRUE(CanWhitePieceAnswerSoleCapturer(&block, Sq("f6"), Sq("a8")));  // Ne8 or Ng8 blocks the rank
}

}  // namespace
