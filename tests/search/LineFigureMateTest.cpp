// The line-figure mate try of deep forced-mate nodes and the square tests it uses.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/Chessboard.h"
#include "search/nodes/LineFigureMate.h"
#include "search/predicates/BlackKingSquareTests.h"
#include "search/predicates/QuickVerdictProbes.h"
#include "tests/TestSquares.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/SearchRoots.h"

namespace {

// The try on the position with the given plies left; the position is left as it was.
bool Try(const char* fen, int plies) {
  auto root = searchtest::MakeRoot(fen, 21);
  TChessboard* p = &root->board;
  p->m_shPliesLeft = static_cast<uint16_t>(plies);
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), p, sizeof before);
  const bool result = TryLineFigureMateNextToBlackKing(p);
  EXPECT_EQ(std::memcmp(&before, p, sizeof before), 0) << fen;
  return result;
}

}  // namespace

// The path cost towards the black king (h8): within two steps nothing; along the rank from
// two files away, a guarded black man 8, an unguarded one or a white man 1, a blocked white
// pawn 8. The reach: one file or rank from the king and near, or behind a cheap path.
TEST(LineFigureMate, ApproachPathAndReach) {
  struct TRow {
    const char* fen;
    const char* square;
    int cost;
    bool reach;
  } rows[] = {
      {"7k/8/8/8/8/8/8/K7 w - - 0 1", "f6", 0, false},  // two files and two ranks off
      {"7k/8/8/8/8/8/8/K7 w - - 0 1", "a8", 0, true},
      {"6nk/8/8/8/8/8/8/K7 w - - 0 1", "a8", 0, true},   // g8 lies inside the two steps
      {"7k/5n2/8/8/8/8/8/K7 w - - 0 1", "a7", 0, true},  // f7 is the start, excluded
      {"7k/4n1q1/8/8/8/8/8/K7 w - - 0 1", "a7", 8, false},  // e7 guarded by the queen
      {"7k/4n3/8/8/8/8/8/K7 w - - 0 1", "a7", 1, true},
      {"7k/2N1N3/8/8/8/8/8/K7 w - - 0 1", "a7", 2, true},
      {"7k/3NN3/8/8/8/8/8/K7 w - - 0 1", "a7", 2, true},
      {"7k/2NNN3/8/8/8/8/8/K7 w - - 0 1", "a7", 3, false},
      {"7k/2p5/2P5/8/8/8/8/K7 w - - 0 1", "a6", 8, false},   // a white pawn blocked for good
      {"7k/2pn4/2P5/8/8/8/8/K7 w - - 0 1", "a6", 1, false},  // it can take on d7
  };
  for (const TRow& row : rows) {
    auto root = searchtest::MakeRoot(row.fen, 3);
    const uint8_t s = Sq(row.square);
    EXPECT_EQ(MeasureApproachPath(&root->board, FileOf(s), RankOf(s)), row.cost) << row.fen << " " << row.square;
    EXPECT_EQ(IsSquareWithinBlackKingReach(&root->board, FileOf(s), RankOf(s)), row.reach) << row.fen << " " << row.square;
  }
}

// The try's rules on small positions: under 11 plies nothing; a rook mate onto the back rank;
// the stalemating quiet move fails; a queen check next to the king needs cover; a quiet move
// needs a mate threat; a rook moving along the file next to the king is not tried.
TEST(LineFigureMate, CasesOfTheRules) {
  struct TRow {
    const char* fen;
    int plies;
    bool expected;
  } rows[] = {
      {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 11, true},   // Ra8 mate
      {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 10, false},  // too few plies
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 11, true},   // Rh8 mate
      {"k7/2K5/8/8/8/8/8/1R6 w - - 0 1", 11, false},  // the rook stands near the king already: Ra1 mate not tried
      {"7k/8/8/8/8/8/8/K5Q1 w - - 0 1", 11, false},   // Qg7+ and Qg8+ are taken by the king
      {"r6k/8/6K1/8/8/8/8/1R6 w - - 0 1", 11, false},  // Rb8+ is taken by the rook
  };
  for (const TRow& row : rows) EXPECT_EQ(Try(row.fen, row.plies), row.expected) << row.fen << " " << row.plies;
}

// Every success is a mate within 11 plies by the plain oracle, on sparse positions with a white
// rook or queen.
TEST(LineFigureMate, SuccessesAreMates) {
  int successes = 0;
  for (const std::string& fen : searchtest::SparseFens(250, 28104, 4)) {
    if (fen.find_first_of("RQ") == std::string::npos) continue;
    if (!Try(fen.c_str(), 11)) continue;
    ++successes;
    auto root = searchtest::MakeRoot(fen, 6);
    oracle::TMemoOracle plain;
    EXPECT_TRUE(plain.WhiteMates(&root->board, 11)) << fen;
  }
  EXPECT_GT(successes, 0);
}
