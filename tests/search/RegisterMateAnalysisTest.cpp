#include <gtest/gtest.h>

#include "search/moves/MakeMove.h"
#include "search/services/MateScan.h"
#include "search/services/RegisterMateAnalysis.h"
#include "tests/search/SearchRoots.h"

namespace {

uint8_t Decide(const char* fen, int plies) {
  auto root = copymake::Root(fen, plies);
  return DecideMateWithoutRegister(&root->board);
}

TEST(RegisterMateAnalysisTest, SmallEndingsWithoutARegister) {
  const struct {
    const char* fen;
    int plies;
    uint8_t answer;
  } cases[] = {
      {"k7/p7/8/8/8/8/8/K7 w - - 0 1", 5, 0},           // White has nothing
      {"k7/8/8/8/8/8/8/KB6 w - - 0 1", 5, 0},           // a lone bishop
      {"k7/8/8/8/8/8/8/KN6 w - - 0 1", 5, 0},           // a lone knight
      {"k7/8/8/8/8/8/8/KR6 w - - 0 1", 5, 255},         // a lone rook: left to the search
      {"7k/4N3/3N3K/8/8/8/8/8 w - - 0 1", 5, 1},        // two knights mate at once
      {"7k/8/3N3K/8/8/8/8/6N1 w - - 0 1", 5, 255},      // two knights, no mate in one
      {"7k/8/3N3K/8/8/8/8/6N1 w - - 0 1", 1, 0},        // ... and one ply left
      {"k7/8/8/8/8/8/8/KBq5 w - - 0 1", 5, 255},        // bishop against queen: no verdict
      {"k7/8/8/8/8/8/2p5/KR6 w - - 0 1", 5, 255},
      {"k7/8/8/8/3n4/8/8/KBq5 w - - 0 1", 5, 255},      // off the edge? the king is in the corner
      {"8/8/3k4/8/3n4/8/8/KBq5 w - - 0 1", 5, 255},     // off the edge: no proof either way
      {"8/8/3k4/8/3n4/8/8/KQq5 w - - 0 1", 5, 255},
      {"7k/8/3N3K/8/8/8/2r5/6N1 w - - 0 1", 1, 0},      // two knights against a rook, one ply
      {"7k/8/3N3K/8/8/8/2rr4/6N1 w - - 0 1", 5, 255},   // six men, two knights against rooks
      {"7k/8/3N3K/8/8/8/2rb4/6N1 w - - 0 1", 5, 255},   // against a bishop: undecided
  };
  for (const auto& c : cases) EXPECT_EQ(Decide(c.fen, c.plies), c.answer) << c.fen << " " << c.plies;

  // The short search with more plies runs on a copy with three.
  for (const char* fen : {"k7/p7/8/8/8/8/3r4/KB6 w - - 0 1", "7k/8/5K1p/8/8/8/r7/1B6 w - - 0 1",
                          "7k/5K1p/8/8/8/8/r7/1B6 w - - 0 1"}) {
    auto three = copymake::Root(fen, 3);
    const uint8_t expected = IsMateInTwoPlain(&three->board) ? 1 : 0;
    EXPECT_EQ(Decide(fen, 3), expected) << fen;
    EXPECT_EQ(Decide(fen, 9), expected ? 1 : 255) << fen;
  }
}

TEST(RegisterMateAnalysisTest, RegisterValuesOfReplies) {
  // No plies left.
  auto none = copymake::Root("k7/8/1K6/8/8/8/8/7R b - - 0 1", 2);
  none->board.m_shPliesLeft = 0;
  EXPECT_EQ(EvaluateBlackMovesByRegister(&none->board), 0xFFFF);
  // Mated, stalemated.
  auto mated = copymake::Root("k6R/8/1K6/8/8/8/8/8 b - - 0 1", 2);
  EXPECT_EQ(EvaluateBlackMovesByRegister(&mated->board), 1);
  auto stalemate = copymake::Root("k7/8/1Q6/8/8/8/8/K7 b - - 0 1", 2);
  EXPECT_EQ(EvaluateBlackMovesByRegister(&stalemate->board), 0);
  // The first reply in generation order without a register value ends the evaluation.
  auto bare = copymake::Root("k7/8/1K6/8/8/8/8/6rR b - - 0 1", 4);
  EXPECT_EQ(EvaluateBlackMovesByRegister(&bare->board), 0xFFFF);
  // Without precalculated data the value is not available.
  auto open = copymake::Root("k7/8/1K6/8/8/8/8/7R b - - 0 1", 4);
  EXPECT_EQ(EvaluateBlackMovesByRegister(&open->board), 0xFFFF);
  EXPECT_EQ(LookUpRegisterMateValue(&open->board), 0xFFFF);
  // An illegal white move.
  auto white = copymake::Root("k7/8/1K6/8/8/8/8/7R w - - 0 1", 3);
  EXPECT_EQ(EvaluateWhiteMoveByRegister(&white->board, copymake::Move("b6b7")), 0xFFFF);
}

}  // namespace
