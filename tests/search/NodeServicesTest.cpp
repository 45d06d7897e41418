// Node services: black figure tests, the early-line repetition, the capture tests with a
// square emptied, the mobility of single black units and the boxed-in figures.
#include <gtest/gtest.h>

#include <cstring>

#include "board/BoxedFigures.h"
#include "search/moves/MakeMove.h"
#include "search/BlackUnitMobility.h"
#include "search/NodeServices.h"
#include "search/SmallTests.h"
#include "problems/WorkArea.h"
#include "tests/board/TestBoards.h"
#include "tests/search/SearchRoots.h"

using testboards::Board;
using testboards::Sq;

namespace {

TChessboard* Play(TChessboard* p, std::initializer_list<const char*> moves) {
  return searchtest::PlayLine(p, moves, false);
}

TEST(NodeServices, UnguardedBlackFigures) {
  auto root = searchtest::MakeRoot("k7/8/8/8/3n4/8/8/r5K1 w - -", 2);
  TChessboard* b = &root->board;
  EXPECT_EQ(CountUnguardedBlackFigures(b), 1);  // the rook on the edge ring is not counted
  TSquareList list;
  ClearSquareList(&list);
  ListBlackFiguresOffEdge(b, &list);
  ASSERT_EQ(list.m_nCount, 1);
  EXPECT_EQ(list.m_aSquares[0], Sq("d4"));

  TSolverWorkArea* wa = b->m_pWorkArea;
  b->m_aUnblockGuards[0] = Sq("d4");
  wa->m_nUnblockGuardCount = 0;
  EXPECT_EQ(CountUnguardedBlackFigures(b), 1);  // a guard beyond the count is ignored
  wa->m_nUnblockGuardCount = 1;
  EXPECT_EQ(CountUnguardedBlackFigures(b), 0);
  b->m_aUnblockGuards[1] = Sq("d4");
  wa->m_nUnblockGuardCount = 2;
  EXPECT_EQ(CountUnguardedBlackFigures(b), 0);  // a square named twice counts once
}

TEST(NodeServices, FiguresAfterACapture) {
  struct Case {
    const char* what;
    const char* fen;
    const char* move;
    bool expected;
  };
  const Case cases[] = {
      {"the last black figure taken", "k7/8/8/8/8/8/1n6/KR6 w - -", "b1b2", true},
      {"a pawn taken, no figures at all", "k7/8/8/8/8/8/1p6/KR6 w - -", "b1b2", false},
      {"a figure taken, a free figure left", "k7/8/8/8/5b2/8/1n6/KR6 w - -", "b1b2", false},
      {"a figure taken, the other walled in", "b5k1/1p6/1P6/8/8/8/1n6/KR6 w - -", "b1b2", true},
  };
  for (const Case& c : cases) {
    auto root = searchtest::MakeRoot(c.fen, 2);
    TChessboard* p = Play(&root->board, {c.move});
    EXPECT_EQ(HasBlackNoMovableFigureAfterCapture(p), c.expected) << c.what;
  }
}

TEST(NodeServices, SomeBlackFigureMoves) {
  struct Case {
    const char* what;
    const char* fen;
    bool expected;
  };
  const Case cases[] = {
      {"no figures", "k7/p7/8/8/8/8/8/K7 w - -", false},
      {"a free bishop", "k7/8/8/8/4b3/8/8/K7 w - -", true},
      {"a bishop walled in by its own men", "k7/8/8/3p1p2/4b3/3p1p2/8/K7 w - -", false},
      {"a pinned knight still counts", "k7/1n6/8/8/8/8/8/K6Q w - -", true},
      {"a rook hemmed in on four sides", "k7/8/4p3/3prp2/4p3/8/8/K7 w - -", false},
  };
  for (const Case& c : cases) {
    auto root = searchtest::MakeRoot(c.fen, 2);
    EXPECT_EQ(CanSomeBlackFigureMove(&root->board), c.expected) << c.what;
  }
}

TEST(NodeServices, BlackUnitMobility) {
  struct Case {
    const char* what;
    const char* fen;
    const char* square;
    bool expected;
  };
  const Case cases[] = {
      {"pawn blocked", "k7/8/8/8/3p4/3P4/8/K7 w - -", "d4", false},
      {"pawn with a capture", "k7/8/8/8/3p4/3PP3/8/K7 w - -", "d4", true},
      {"pawn free ahead", "k7/8/8/8/3p4/8/8/K7 w - -", "d4", true},
      {"empty square", "k7/8/8/8/8/8/8/K7 w - -", "d4", false},
      {"white unit", "k7/8/8/8/3P4/8/8/K7 w - -", "d4", false},
      {"king with a flight", "k7/8/8/8/8/8/8/K7 w - -", "a8", true},
      {"queen next to free squares", "k7/8/8/8/3q4/8/8/K7 w - -", "d4", true},
      {"knight with every jump taken", "n7/2p5/1p6/8/8/8/8/K6k w - -", "a8", false},
  };
  for (const Case& c : cases) {
    auto root = searchtest::MakeRoot(c.fen, 2);
    const uint8_t s = Sq(c.square);
    EXPECT_EQ(CanBlackUnitMove(&root->board, FileOf(s), RankOf(s)), c.expected) << c.what;
  }
  // En passant: only right after the white pawn's double step.
  auto root = searchtest::MakeRoot("k7/8/8/8/3p4/8/2P5/K7 w - -", 2);
  TChessboard* p = &root->board;
  p->m_aBoard[Sq("d3")] = BP;  // block the pawn's step
  TChessboard* after = Play(p, {"c2c4"});
  EXPECT_TRUE(CanBlackUnitMove(after, 3, 3));
  after->m_LastMove = MakeMove(Sq("c3"), Sq("c4"));
  EXPECT_FALSE(CanBlackUnitMove(after, 3, 3));
}

TEST(NodeServices, KingFlightsAboveACount) {
  auto root = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/8 w - -", 2);
  TChessboard* b = &root->board;
  const TChessboard before = *b;
  EXPECT_TRUE(HasMoreBlackKingFlightsThan(b, 0));   // b8 is free
  EXPECT_FALSE(HasMoreBlackKingFlightsThan(b, 1));
  EXPECT_EQ(0, std::memcmp(&before, b, sizeof before));
  auto boxed = searchtest::MakeRoot("kr6/pp6/8/8/8/8/8/K7 w - -", 2);
  EXPECT_FALSE(HasMoreBlackKingFlightsThan(&boxed->board, 0));
}

TEST(NodeServices, RepeatsEarlyLinePosition) {
  // The rook takes the pawn on g2 and returns: the root but for the pawn.
  {
    auto root = searchtest::MakeRoot("7k/8/8/6R1/8/8/6p1/K7 w - -", 3);
    TChessboard* p = Play(&root->board, {"g5g2", "h8h7", "g2g5", "h7h8"});
    EXPECT_TRUE(RepeatsEarlyLinePosition(p));
    TChessboard* half = Play(&root->board, {"g5g2", "h8h7"});
    EXPECT_FALSE(RepeatsEarlyLinePosition(half));  // the rook is not back
  }
  // A black capture on the line spoils it.
  {
    auto root = searchtest::MakeRoot("7k/8/8/6R1/8/5n2/6pP/K7 w - -", 3);
    TChessboard* p = Play(&root->board, {"g5g2", "f3h2", "g2g5", "h2f3"});
    EXPECT_FALSE(RepeatsEarlyLinePosition(p));
  }
  // The pawn stood far from the black king on the 4th rank.
  {
    auto root = searchtest::MakeRoot("7k/8/8/8/2p5/8/8/K1R5 w - -", 3);
    TChessboard* p = Play(&root->board, {"c1c4", "h8h7", "c4c1", "h7h8"});
    EXPECT_FALSE(RepeatsEarlyLinePosition(p));
  }
}

TEST(NodeServices, HasMateInOne) {
  auto mate = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1);
  EXPECT_TRUE(HasMateInOne(&mate->board));
  auto none = searchtest::MakeRoot("6k1/5pp1/7p/8/8/8/8/R5K1 w - -", 1);
  EXPECT_FALSE(HasMateInOne(&none->board));
}

TEST(SmallTests, CapturersWithASquareEmptied) {
  // A white bishop on d4 stands between the black rook on d8 and d1.
  TChessboard b = Board("3r3k/8/8/8/3B4/8/8/K7");
  const TChessboard before = b;
  uint8_t list[16];
  EXPECT_EQ(ListBlackCapturersWithSquareEmptied(&b, 3, 0, list, Sq("e5")), 0);
  ASSERT_EQ(ListBlackCapturersWithSquareEmptied(&b, 3, 0, list, Sq("d4")), 1);
  EXPECT_EQ(list[0], Sq("d8"));
  EXPECT_EQ(0, std::memcmp(&before, &b, sizeof b));
  // Emptying an empty square changes nothing; emptying the target gives the plain list.
  EXPECT_EQ(ListBlackCapturersWithSquareEmptied(&b, 3, 4, list, Sq("e5")),
            ListBlackCapturersWithSquareEmptied(&b, 3, 4, list, Sq("d5")));
  uint8_t square = 255;
  EXPECT_FALSE(FindBlackCapturerWithSquareEmptied(&b, 3, 0, &square, Sq("e4")));
  EXPECT_TRUE(FindBlackCapturerWithSquareEmptied(&b, 3, 0, &square, Sq("d4")));
  EXPECT_EQ(square & 0x3F, Sq("d8"));
  EXPECT_EQ(0, std::memcmp(&before, &b, sizeof b));
}

TEST(BoxedFigures, AllBlackFiguresBoxedIn) {
  struct Case {
    const char* what;
    const char* fen;
    bool expected;
  };
  const Case cases[] = {
      {"no figures", "k7/p7/8/8/8/8/8/K7", true},
      {"bishop in the corner behind a pawn that cannot move", "b6k/1p6/1P6/8/8/8/8/K7", true},
      {"bishop behind a pawn that can move", "b6k/1p6/8/8/8/8/8/K7", false},
      {"rook with a free square", "1r5k/8/8/8/8/8/8/K7", false},
      {"rook next to a knight that can jump away", "rn5k/p7/8/8/8/8/8/K7", false},
      {"knight with its jumps filled", "n7/2p5/1p6/1P6/8/8/8/K6k", true},
      {"a bishop with free diagonals", "kb6/8/8/8/8/8/8/K7", false},
  };
  for (const Case& c : cases) {
    TChessboard b = Board(c.fen);
    b.m_nWhiteCheck = b.m_nBlackCheck = NoSquare;
    TSquareSet unused;
    ClearSquareSet(&unused);
    EXPECT_EQ(AreAllBlackFiguresBoxedIn(&b, &unused), c.expected) << c.what;
  }
}

}  // namespace
