// Transforms of a problem's start position, FEN board edits, similarity, pattern matches,
// board hashes and move sets.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/Chessboard.h"
#include "problems/BoardTransforms.h"
#include "problems/Fen.h"
#include "problems/Problem.h"

namespace {

std::string BoardPart(const TChessboard* b) {
  char buffer[128];
  WriteFen(b, buffer, true, 1);
  std::string s = buffer;
  return s.substr(0, s.find(' '));
}

void SetBoard(TChessProblem* p, const std::string& fen) {
  TChessboard* start = p->GetStartPosition();
  ASSERT_TRUE(ParseFen(start, fen, nullptr, nullptr, true)) << fen;
}

TEST(BoardTransforms, FourRotationsGiveTheIdentityAndCountTheAngle) {
  TChessProblem problem;
  SetBoard(&problem, "r3k2r/pp3ppp/2n5/3q4/8/2N2B2/PPP2PPP/R2QK2R w - - 0 1");
  problem.m_wsDescription = "Study";
  const std::string before = BoardPart(problem.GetStartPosition());
  PieceCode squares[64];
  std::memcpy(squares, problem.GetStartPosition()->m_aBoard, 64);
  const char* expected[] = {"Rotated 90\xC2\xB0: Study", "Rotated 180\xC2\xB0: Study", "Rotated 270\xC2\xB0: Study", "Study"};
  for (const char* d : expected) {
    problem.RotatePosition90();
    EXPECT_EQ(problem.m_wsDescription, d);
  }
  EXPECT_EQ(std::memcmp(squares, problem.GetStartPosition()->m_aBoard, 64), 0);
  EXPECT_EQ(BoardPart(problem.GetStartPosition()), before);
  // One rotation moves a1 to a8, a8 to h8.
  PieceCode b[64] = {};
  b[0] = WR;
  b[56] = BR;
  RotateBoard90(b);
  EXPECT_EQ(b[56], WR);
  EXPECT_EQ(b[63], BR);
  EXPECT_EQ(RotatedDescription("Rotated by hand"), "Rotated 90\xC2\xB0: Rotated by hand");
  EXPECT_EQ(RotatedDescription("Rotated 45\xC2\xB0: x"), "Rotated 90\xC2\xB0: Rotated 45\xC2\xB0: x");
  EXPECT_EQ(RotatedDescription("Rotated 90\xC2\xB0 no colon"), "Rotated 90\xC2\xB0 no colon");
}

TEST(BoardTransforms, SwapAndShift) {
  TChessProblem problem;
  SetBoard(&problem, "4k3/8/8/8/7R/8/8/4K3 w - - 0 1");
  problem.m_wsDescription = "A";
  problem.SwapColours();
  EXPECT_EQ(BoardPart(problem.GetStartPosition()), "4k3/8/8/7r/8/8/8/4K3");
  problem.SwapColours();
  EXPECT_EQ(problem.m_wsDescription, "B&Wh.swapped: B&Wh.swapped: A");
  EXPECT_EQ(BoardPart(problem.GetStartPosition()), "4k3/8/8/8/7R/8/8/4K3");
  problem.ShiftPosition(+1);
  EXPECT_EQ(BoardPart(problem.GetStartPosition()), "5k2/8/8/8/8/8/8/5K2");
  problem.ShiftPosition(-8);
  EXPECT_EQ(BoardPart(problem.GetStartPosition()), "8/5k2/8/8/8/8/8/8");
}

TEST(BoardTransforms, FenEditsSimilarityAndPatterns) {
  uint8_t lost = 0;
  EXPECT_EQ(ShiftFenRight("8/8/8/8/8/8/8/K6k", &lost), "8/8/8/8/8/8/8/1K6");
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(ShiftFenLeft("8/8/8/8/8/8/8/K6k", &lost), "8/8/8/8/8/8/8/6k1");
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(ShiftFenLeft("1p6/7p/p7/8/8/8/8/8", &lost), "p7/6p1/8/8/8/8/8/8");
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(ShiftFenUp("k7/8/8/8/8/8/8/K7", &lost), "8/8/8/8/8/8/K7/8");
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(ShiftFenDown("k7/8/8/8/8/8/8/K7", &lost), "8/k7/8/8/8/8/8/8");
  EXPECT_EQ(ShiftFenUp("8", &lost), "");

  TChessboard b{};
  ASSERT_TRUE(ParseFen(&b, "4k3/8/8/3p4/8/8/8/4K2R w - - 0 1", nullptr, nullptr, true));
  EXPECT_EQ(SimilarityDistance(&b, "4k3/8/8/3p4/8/8/8/4K2R", false), 0);
  EXPECT_EQ(SimilarityDistance(&b, "3k4/8/8/3p4/8/8/8/4K2R", false), 1);
  EXPECT_EQ(SimilarityDistance(&b, "5k2/8/8/4p3/8/8/8/5K1R", false), 3);  // R stayed, three moved
  TChessboard c{};
  ASSERT_TRUE(ParseFen(&c, "4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", nullptr, nullptr, true));
  EXPECT_EQ(SimilarityDistance(&c, "5k2/8/8/4p3/8/8/8/5K2", true), 0);
  EXPECT_EQ(SimilarityDistance(&c, "not a fen", true), 255);

  PieceCode board[64] = {};
  board[SquareOf(3, 4)] = BP;
  EXPECT_TRUE(BoardMatchesFenPattern(board, "8/8/8/8/8/8/8/8"));
  board[SquareOf(3, 4)] = WP;
  EXPECT_FALSE(BoardMatchesFenPattern(board, "8/8/8/8/8/8/8/8"));
  EXPECT_TRUE(BoardMatchesFenPattern(board, "8/8/8/3P4/8/8/8/8"));
  EXPECT_FALSE(BoardMatchesFenPattern(board, "8/8/8/3P5/8/8/8/8"));  // a run past the file h

  PieceCode hashBoard[64] = {};
  EXPECT_EQ(BoardHash(hashBoard), 0u);
  hashBoard[0] = WK;
  EXPECT_EQ(BoardHash(hashBoard), 65u);
  EXPECT_EQ(CountLetters("4k3/8/8/3p4/8/8/8/4K2R"), 4);
  const TMove e4{12, 28, 0, 0}, d4{11, 27, 0, 0};
  EXPECT_TRUE(SameMoveSet({e4, d4}, {d4, e4}));
  EXPECT_TRUE(SameMoveSet({e4, e4}, {e4, d4}));
  EXPECT_FALSE(SameMoveSet({e4}, {d4}));
  EXPECT_TRUE(SameMoveSet({}, {}));
  EXPECT_EQ(IntToDecimalString(-12), "-12");
}

TEST(BoardTransforms, RandomBoardsRotateAndSwapBack) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    PieceCode b[64], original[64];
    for (auto& c : b) c = rng() % 3 == 0 ? static_cast<PieceCode>((rng() % 2 ? WhiteBit : BlackBit) | KindRook) : Empty;
    std::memcpy(original, b, 64);
    for (int i = 0; i < 4; ++i) RotateBoard90(b);
    ASSERT_EQ(std::memcmp(b, original, 64), 0);
    SwapBoardColours(b);
    SwapBoardColours(b);
    ASSERT_EQ(std::memcmp(b, original, 64), 0);
  }
}

}  // namespace
