// Mating moves with the global register against the oracle, and the surrounding double check.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "board/Move.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/solvers/RegisterMates.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

// Under a root of 11 plies with no global register the listed moves lie between the keys of a
// mate within 3 plies and those within the bound.
TEST(RegisterMates, MatingMovesLieBetweenTheOracleKeys) {
  std::mt19937 rng(808);
  int listed = 0, checked = 0;
  while (checked < 200) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    if (pieces > 10 || testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    ++checked;
    const std::string fen = GetFen(&b, true) + " w - -";
    auto root = MakeRoot(fen, 6);
    root->board.m_shPliesLeft = 5;
    std::set<std::string> short3, long5;
    for (const TMove& m : oracle::Keys(&root->board, 3)) short3.insert(MoveToCoordinates(m));
    for (const TMove& m : oracle::Keys(&root->board, 5)) long5.insert(MoveToCoordinates(m));
    TMove out{1, 1, 0, 0}, list[MaxMoves];
    uint8_t count = 0;
    FindMatingMovesWithGlobalRegister(&root->board, &out, list, &count, 0);
    std::set<std::string> got;
    for (int i = 0; i < count; ++i) got.insert(MoveToCoordinates(list[i]));
    listed += count;
    for (const std::string& m : short3) EXPECT_EQ(got.count(m), 1u) << fen << " " << m;
    for (const std::string& m : got) EXPECT_EQ(long5.count(m), 1u) << fen << " " << m;
    TMove first{};
    FindMatingMovesWithGlobalRegister(&root->board, &first, nullptr, nullptr, 0);
    if (count) EXPECT_TRUE(SameMove(first, list[0])) << fen;
    else EXPECT_EQ(first.from, first.to) << fen;
  }
  EXPECT_GT(listed, 10);
  // Roots of 9 plies or less: nothing is found.
  auto small = MakeRoot("k7/8/1K6/8/8/8/8/7R w - -", 5);
  TMove out{};
  FindMatingMovesWithGlobalRegister(&small->board, &out, nullptr, nullptr, 0);
  EXPECT_EQ(out.from, out.to);
}

TEST(RegisterMates, SurroundingDoubleCheck) {
  struct Case {
    const char* what;
    const char* fen;
    bool expected;
  };
  const Case cases[] = {
      // Nf6 leaves f7 alone, and from f7 only the knight's square; Nd6 fails by d7.
      {"a surrounding double check", "3bkb2/6p1/6p1/8/4N3/8/8/4RK2 w - -", true},
      {"three flights after each double check", "4k3/8/8/8/4N3/8/8/4RK2 w - -", false},
      {"no queen, rook or bishop", "3bkb2/6p1/6p1/8/4N3/8/8/4NK2 w - -", false},
  };
  for (const Case& c : cases) {
    auto root = MakeRoot(c.fen, 3);
    EXPECT_EQ(HasSurroundingDoubleCheck(&root->board, 0), c.expected) << c.what;
  }
}

TEST(RegisterMates, MaterialGainCases) {
  struct Case {
    const char* what;
    const char* fen;
    int depth;
    int16_t threshold;
    bool expected;
  };
  const Case cases[] = {
      {"a rook won at once", "r3k3/8/8/8/8/8/8/R3K3 w - -", 3, 2, true},
      {"a mate at the leaf", "k7/8/1K6/8/8/8/8/7R w - -", 1, 2, true},
      {"a single pawn won", "4k3/8/8/3p3R/8/8/8/7K w - -", 1, 1, true},
      {"a pawn with two pawns behind it", "4k3/8/8/3p3R/3p4/3p4/8/7K w - -", 1, 1, false},
      {"nothing to win", "4k3/8/8/8/8/8/8/R6K w - -", 1, 2, false},
  };
  for (const Case& c : cases) {
    auto root = MakeRoot(c.fen, 3);
    EXPECT_EQ(SearchMaterialGain(&root->board, c.depth, c.threshold, 0, 255), c.expected) << c.what;
  }
}
