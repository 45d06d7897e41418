#include <gtest/gtest.h>

#include <cstring>

#include "search/predicates/GuardMoves.h"
#include "board/KingContact.h"
#include "search/predicates/KingMarchStep.h"
#include "search/predicates/KingRoute.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "tests/board/PositionFixtures.h"

namespace {

using fixtures::Pos;
using testboards::Sq;

TEST(GuardMovesTest, Cases) {
  const struct {
    const char* fen;
    const char* target;
    bool expected;
  } cases[] = {
      {"7k/8/8/8/8/8/8/R6K", "a8", false},        // a rook already on the line is no move
      {"7k/8/8/n7/8/8/8/R6K", "a8", true},        // ... but it may take the single black piece
      {"7k/8/8/8/8/8/4N3/4K3", "f5", true},       // Nd4 or Ng3
      {"4r2k/8/8/8/8/8/4N3/4K3", "f5", false},    // the knight shields its king
      {"7k/8/8/8/3B4/6B1/4N3/4K3", "f5", false},  // the knight's squares hold white pieces
      {"4r2k/8/8/8/R7/8/8/4K3", "d4", true},      // in check: Re4 blocks and guards d4
      {"4r2k/8/8/8/R7/8/8/4K3", "a8", false},     // in check: no legal move reaches a8
      {"4r2k/8/8/8/8/8/4B3/4K3", "d5", false},    // the bishop shields its king
      {"7k/8/8/8/8/8/4B3/4K3", "d5", true},       // Bc4
      {"4r2k/8/8/8/8/4P3/8/4K3", "d5", true},     // a shielding pawn may still push
      {"7k/8/8/8/8/8/8/K6B", "a8", true},         // a bishop step along its own diagonal keeps the guard
      {"7k/8/8/8/8/8/8/K6B", "h8", false},        // a square of the other colour
      {"7k/8/8/8/8/8/2P5/K7", "d4", true},        // c2-c3 guards d4
      {"7k/8/8/8/8/8/2P5/K7", "b5", true},        // c2-c4 guards b5
      {"7k/8/8/8/8/8/2P5/K7", "e5", false},
      {"1r5k/2P5/8/8/8/8/8/K7", "a6", true},      // c7xb8=N guards a6
      {"7k/2P5/8/8/8/8/8/K7", "c5", true},        // c8=Q guards c5 down the file
      {"7k/8/8/8/8/8/8/K1R1B3", "e8", true},      // Rc8 guards e8 along the rank
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen);
    const TChessboard before = p;
    EXPECT_EQ(CanWhiteMoveToGuardSquare(&p, FileOf(Sq(c.target)), RankOf(Sq(c.target))), c.expected)
        << c.fen << " " << c.target;
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
  }
}

TEST(GuardMovesTest, UncoveredGuards) {
  // The bishop on e4 stands between the rook on e1 and e8; a diagonal step uncovers the rook.
  TChessboard p = Pos("k7/8/8/8/4B3/8/8/K3R3");
  EXPECT_TRUE(CanWhiteMoveToGuardSquare(&p, 4, 7));
  // A knight in front of a bishop on the long diagonal.
  TChessboard q = Pos("k6K/8/8/8/8/8/1N6/B7");
  EXPECT_TRUE(CanWhiteMoveToGuardSquare(&q, 6, 6));
}

TEST(KingRouteTest, FirstSteps) {
  // Routes count against the moves left: eight plies give the king the seven steps to h8.
  TChessboard open = Pos("7k/8/8/8/8/8/8/K7");
  open.m_shPliesLeft = 5;
  EXPECT_EQ(WhiteKingRouteFirstStep(&open), NoSquare);
  open.m_shPliesLeft = 15;
  EXPECT_EQ(WhiteKingSafeRouteFirstStep(&open), Sq("b2"));
  EXPECT_EQ(WhiteKingRouteFirstStep(&open), Sq("b2"));

  // b2 attacked by a black pawn: the route goes round it.
  TChessboard pawn = Pos("7k/8/8/8/8/2p5/8/K7");
  pawn.m_shPliesLeft = 15;
  const uint8_t step = WhiteKingRouteFirstStep(&pawn);
  EXPECT_TRUE(step == Sq("a2") || step == Sq("b1")) << int(step);

  // Every way out is watched by the rook, or is a square the rook can reach.
  TChessboard boxed = Pos("7k/8/8/8/8/8/1r6/K7");
  EXPECT_EQ(WhiteKingRouteFirstStep(&boxed), NoSquare);
}

TEST(KingRouteTest, BarredSquaresAreNeverUsed) {
  TChessboard board;
  std::memset(static_cast<void*>(&board), 0, sizeof board);
  InitChessboard(&board, true);
  TChessboard p = Pos("7k/8/8/8/8/8/8/K7");
  p.m_pWorkArea = board.m_pWorkArea;
  p.m_shPliesLeft = 15;
  AddSquareToList(&p.m_pWorkArea->m_lstWhiteKingBarredSquares, Sq("b2"));
  const uint8_t step = WhiteKingRouteFirstStep(&p);
  EXPECT_TRUE(step == Sq("a2") || step == Sq("b1")) << int(step);
  ReleaseBoardStack(&board);
}

TEST(KingRouteTest, UnmaskingMoves) {
  const struct {
    const char* fen;
    bool expected;
  } cases[] = {
      {"6k1/8/8/8/6B1/8/8/K5R1", true},   // the bishop leaves the g-file towards the king
      {"6k1/8/8/8/8/8/8/K5R1", false},    // the only line piece cannot unmask itself
      {"6k1/8/8/8/6N1/8/8/K7", false},    // no line piece
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen);
    EXPECT_EQ(HasWhiteUnmaskingMove(&p), c.expected) << c.fen;
  }
}

TEST(KingContactTest, SupportedContact) {
  const struct {
    const char* fen;
    const char* queen;
    bool expected;
  } cases[] = {
      {"3k4/8/8/8/8/8/4Q3/K7", "e2", false},          // only the king could take on e7
      {"3k4/8/8/8/8/8/4Q3/K3R3", "e2", true},         // the rook behind her guards e7
      {"3k4/Q7/4K3/8/8/8/8/8", "a7", true},           // d7 guarded by the king
      {"7k/Q7/4nK2/8/8/8/8/8", "a7", false},          // g7 guarded, but the knight takes
      {"1R2n2k/Q7/7K/8/8/8/8/8", "a7", true},         // the knight is pinned
      {"7k/Q5p1/7K/8/8/8/8/8", "a7", true},           // a black man next to the king may be taken
      {"7k/Q5N1/7K/8/8/8/8/8", "a7", false},          // a white one is never a landing square
      {"7k/8/8/8/8/Q2n4/4P3/4K3", "a3", true},        // in check by a knight: Qxd3, guarded
      {"7k/8/8/8/8/Q2n4/8/4K3", "a3", false},         // ... unguarded
      {"8/8/3B4/4r3/5k2/7Q/2N5/4K3", "h3", true},     // pinned checker: Qe3 interposes, guarded
      {"8/8/8/4r3/5k2/7Q/2N5/4K3", "h3", false},      // the checker is free
      {"4r2k/8/8/8/1b6/8/8/Q3K3", "a1", false},       // double check
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen);
    EXPECT_EQ(CanWhitePieceMakeSupportedContact(&p, Sq(c.queen)), c.expected) << c.fen;
  }
}

TEST(KingContactTest, ZoneReach) {
  const struct {
    const char* fen;
    const char* target;
    const char* piece;
    uint8_t expected;
  } cases[] = {
      {"4k3/8/8/8/8/8/4R3/K7", "e8", "e2", 2},     // e7 and the king's square
      {"4k3/8/5N2/8/8/8/8/K7", "e8", "f6", 1},     // d7; the checked king's square does not count
      {"8/8/8/8/8/8/8/Q5k1", "g1", "a1", 2},       // the rank: f1 and g1
      {"6k1/8/8/8/8/8/8/Q7", "g7", "a1", 3},       // far diagonal: f6, g7 (empty) and h8
      {"6k1/8/5p2/8/8/8/8/Q7", "g7", "a1", 1},     // ... up to the first occupied square
      {"8/8/8/4kR2/8/8/8/K7", "e5", "f5", 3},      // f6, f4 and the king on e5
      {"8/8/8/5R2/8/8/8/K6k", "e5", "f5", 4},      // f6, f4, e5, d5
      {"8/8/8/5r2/8/8/8/K6k", "e5", "f5", 4},      // the colour plays no part
      {"8/8/8/5P2/8/8/8/K6k", "e5", "f5", 0},      // pawns give 0
      {"8/8/8/5K2/8/8/8/7k", "e5", "f5", 0},       // kings give 0
  };
  for (const auto& c : cases) {
    const TChessboard p = Pos(c.fen);
    TSquareSet set;
    set.m_nCount = 7;
    EXPECT_EQ(ListPieceMovesIntoKingZone(&p, Sq(c.target), Sq(c.piece), &set), c.expected) << c.fen;
    EXPECT_EQ(set.m_nCount, c.expected);
  }
}

TEST(KingContactTest, CutOff) {
  const struct {
    const char* fen;
    bool whiteToMove;
    bool expected;
  } cases[] = {
      {"8/8/8/4kR2/6P1/8/8/K7", false, true},   // next to the king on its rank, guarded
      {"8/8/8/4kR2/8/8/8/K7", false, false},    // ... unguarded: the king takes it
      {"8/8/8/4k3/8/8/8/K4R2", false, true},    // holds the f-file up to f6
      {"8/8/8/4kp2/8/8/8/K4R2", false, false},  // blocked beside the king
      {"4k3/8/8/8/8/8/8/K4R2", false, true},    // king on the edge: the goal is f8
      {"4kn2/8/8/8/8/8/8/K4R2", false, true},   // whatever stands on the goal
      {"4k3/5n2/8/8/8/8/8/K4R2", false, false},
      {"4k3/8/8/8/8/8/8/K7", false, false},     // no rook or queen
      {"8/8/8/8/4k3/8/3Q4/K7", true, true},     // the queen holds the d-file up to d5
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen, c.whiteToMove);
    EXPECT_EQ(DoesWhiteLineMoverCutOffBlackKing(&p), c.expected) << c.fen;
  }
}

TEST(KingMarchStepTest, RefusedSquaresAndUnchangedPositions) {
  TSpecialHeuristicRecord record{};
  record.m_nSecondSquare = Sq("d5");
  record.m_nPieceCode = BN;
  uint8_t buffer[KingMarchBufferSize];
  // Black to move: a white piece on the square, a black rook on it, a square watched by a rook.
  TChessboard p = Pos("7k/8/8/8/2r5/8/3N4/K7", false);
  const TChessboard before = p;
  uint8_t flag = 7;
  EXPECT_FALSE(TryKingMarchStep(&p, 3, 1, &record, buffer, &flag));  // d2: white knight
  EXPECT_EQ(flag, 0);
  flag = 7;
  EXPECT_FALSE(TryKingMarchStep(&p, 2, 3, &record, buffer, &flag));  // c4: black rook
  EXPECT_EQ(flag, 0);
  EXPECT_FALSE(TryKingMarchStep(&p, 2, 0, &record, buffer, &flag));  // c1: watched by the rook
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);

  // White to move: the step works on a passed copy in the board stack.
  TChessboard board;
  std::memset(static_cast<void*>(&board), 0, sizeof board);
  InitChessboard(&board, true);
  TChessboard w = Pos("7k/8/8/8/2p5/8/8/K7", true);
  w.m_pWorkArea = board.m_pWorkArea;
  const TChessboard whiteBefore = w;
  EXPECT_FALSE(TryKingMarchStep(&w, 3, 2, &record, buffer, &flag));  // d3: attacked by the pawn only
  EXPECT_EQ(std::memcmp(&w, &whiteBefore, sizeof w), 0);
  const TChessboard& child = board.m_pWorkArea->m_pBoardStack[w.m_shPliesLeft];
  EXPECT_EQ(child.m_pParent, &w);
  EXPECT_EQ(child.m_shPliesLeft, w.m_shPliesLeft - 1);
  EXPECT_EQ(child.m_LastMove.from, Sq("a1"));
  EXPECT_EQ(child.m_LastMove.to, Sq("a1"));
  ReleaseBoardStack(&board);
}

}  // namespace
