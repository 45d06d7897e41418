// Problem lines of the headless solve driver: "<FEN> #<n>", comments, and bad input.
#include <gtest/gtest.h>

#include "bench/ProblemLines.h"
#include "board/ChessException.h"

namespace {

using problemlines::ParseProblemLine;
using problemlines::TProblemLine;

TEST(ProblemLinesTest, ReadsFenAndStipulationAndSkipsCommentsAndBlankLines) {
  TProblemLine line;
  ASSERT_TRUE(ParseProblemLine("  kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1   #2 ", 7, &line));
  EXPECT_EQ(line.m_sFen, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
  EXPECT_EQ(line.m_nMoves, 2);
  EXPECT_EQ(line.m_nLine, 7);
  ASSERT_TRUE(ParseProblemLine("kbK5/pp6/1P6/8/8/8/8/R7 w - - #12", 1, &line));
  EXPECT_EQ(line.m_nMoves, 12);
  EXPECT_FALSE(ParseProblemLine("", 1, &line));
  EXPECT_FALSE(ParseProblemLine("   \t ", 1, &line));
  EXPECT_FALSE(ParseProblemLine("; kbK5/pp6/1P6/8/8/8/8/R7 w - - #2", 1, &line));
}

TEST(ProblemLinesTest, RejectsMalformedLinesAndPositions) {
  TProblemLine line;
  for (const char* bad : {"kbK5/pp6/1P6/8/8/8/8/R7 w - #2", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #0",
                          "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #300", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #2x",
                          "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 2", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 x #2",
                          "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #99999999999999999999"})
    EXPECT_THROW(ParseProblemLine(bad, 1, &line), ChessException) << bad;
  for (const char* fen : {"kbK5/pp6/1P6/8/8/8/8/R7 b - - 0 1", "kbK5/pp6/1P6/8/8/8/8/R7 w K - 0 1",
                          "kbK5/pp6/1P6/8/8/8/8/R7 w - e6 0 1", "kbK5/pp6/1P6/8/8/8/8/R8 w - - 0 1",
                          "kK6/8/8/8/8/8/8/8 w - - 0 1"})
    EXPECT_THROW(problemlines::ProblemFromLine({1, fen, 2}), ChessException) << fen;
}

TEST(ProblemLinesTest, CastlingAndEnPassantBecomeRootFacts) {
  auto castling = problemlines::ProblemFromLine({1, "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 2});
  EXPECT_EQ(castling->m_nMovedSquares, 2);
  EXPECT_TRUE(castling->IsSquareMovedBeforeRoot(0));
  EXPECT_TRUE(castling->IsSquareMovedBeforeRoot(63));
  EXPECT_EQ(castling->GetStartPosition()->m_shPliesLeft, 3);
  auto ep = problemlines::ProblemFromLine({1, "7k/8/8/K5Pp/8/8/8/6Q1 w - h6 0 1", 2});
  EXPECT_EQ(ep->m_nRootEnPassantSquare, SquareOf(7, 4));
}

}  // namespace
