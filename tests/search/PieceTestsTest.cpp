// Lifted-piece tests and tests on Black's units.
#include <gtest/gtest.h>

#include <cstring>

#include "board/Move.h"
#include "board/Perft.h"
#include "search/sorters/PieceTests.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(PieceTests, SafeSquareBoxAndBishopSteps) {
  searchtest::Root root = searchtest::MakeRoot("7k/8/8/8/8/8/8/K7 w - - 0 1", 3);
  TChessboard* p = &root->board;
  EXPECT_FALSE(HasWhiteSafeSquareInBox(p, 3, 2, 7));   // empty file range
  EXPECT_FALSE(HasWhiteSafeSquareInBox(p, 0, 7, -1));  // empty rank range
  EXPECT_TRUE(HasWhiteSafeSquareInBox(p, 0, 1, 1));    // next to the white king
  EXPECT_FALSE(HasWhiteSafeSquareInBox(p, 6, 7, 7));   // next to the black king, uncovered
  // Bishop steps: g7 is next to the king and of the target's colour.
  EXPECT_EQ(BishopStepsToBlackKingZone(p, Sq("g7")), 0);
  EXPECT_EQ(BishopStepsToBlackKingZone(p, Sq("a1")), 1);   // the long diagonal to g7
  EXPECT_EQ(BishopStepsToBlackKingZone(p, Sq("a2")), 1);  // to g8
  // The free neighbours of the other colour only: 255.
  searchtest::Root corner = searchtest::MakeRoot("6rk/7p/8/8/8/8/8/K7 w - - 0 1", 3);
  EXPECT_EQ(BishopStepsToBlackKingZone(&corner->board, Sq("a2")), 255);
  EXPECT_EQ(BishopStepsToBlackKingZone(&corner->board, Sq("c3")), 1);
  // Two bishop moves: b1 to g7 round the blocking pawn on e4.
  searchtest::Root blocked = searchtest::MakeRoot("7k/8/8/8/4p3/8/8/K7 w - - 0 1", 3);
  EXPECT_EQ(BishopStepsToBlackKingZone(&blocked->board, Sq("b1")), 2);
}

TEST(PieceTests, LiftWrappersRestoreThePosition) {
  searchtest::Root root = searchtest::MakeRoot("7k/8/8/8/8/2b5/8/K2R4 w - - 0 1", 3);
  TChessboard* p = &root->board;
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), p, sizeof before);
  BishopStepsToBlackKingZoneWithoutPiece(p, Sq("c3"), Sq("d1"));
  HasWhiteSafeSquareInBoxWithoutPiece(p, 0, 0, 7, Sq("d1"));
  CanWhitePawnPromoteWithoutPiece(p, Sq("c3"));
  DoesPieceBlockWhiteKingRoute(p, Sq("d1"));
  EXPECT_EQ(std::memcmp(p->m_aBoard, before.m_aBoard, 64), 0);
  EXPECT_EQ(std::memcmp(p->m_aCounts, before.m_aCounts, sizeof before.m_aCounts), 0);
}

TEST(PieceTests, BlackUnits) {
  // At the root of the problem's own position: never recently promoted.
  searchtest::Root root = searchtest::MakeRoot("7k/8/8/8/8/8/1p6/3K4 b - - 0 1", 3);
  EXPECT_FALSE(IsRecentlyPromotedBlackPiece(&root->board, Sq("b2")));
  // A promoted queen on the line is recognised.
  searchtest::Root line = searchtest::MakeRoot("7k/8/8/8/8/8/1p6/4K3 w - - 0 1", 4);
  TChessboard* after = MakeChildByGenerators(MakeChildByGenerators(&line->board, perftboards::Coord("e1e2")),
                                             perftboards::Coord("b2b1q"));
  EXPECT_TRUE(IsRecentlyPromotedBlackPiece(after, Sq("b1")));
  // Black to move in check: no white win is looked for.
  searchtest::Root check = searchtest::MakeRoot("7k/8/8/8/8/8/8/K5R1 w - - 0 1", 3);
  EXPECT_FALSE(CanWhiteWinSomeBlackUnit(MakeChildByGenerators(&check->board, perftboards::Coord("g1g8"))));
  // A blocked black pawn has no move at all; without guards no guard figure is near.
  searchtest::Root pawn = searchtest::MakeRoot("7k/6p1/6P1/8/8/8/8/K7 w - - 0 1", 3);
  EXPECT_FALSE(DoesBlackUnitKeepGoodMove(&pawn->board, Sq("g7")));
  EXPECT_FALSE(HasGoodPawnMoveNextToBlackKing(&pawn->board));
  EXPECT_FALSE(IsUndefendedGuardFigureNear(&pawn->board, Sq("g7")));
}
