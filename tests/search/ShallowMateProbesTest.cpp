// The shallow three-valued probes against the brute-force oracle, their register use and
// their open verdicts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "problems/Fen.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterStorage.h"
#include "search/solvers/ShallowMateProbes.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

using searchtest::SparseFens;

}  // namespace

// A mate verdict is a proof; the 3-ply probe finds every mate within 3 plies, the 5-ply probe
// every such mate too.
TEST(ShallowMateProbes, MateVerdictsAgreeWithTheOracle) {
  int mates3 = 0, found5 = 0, singles = 0;
  for (const std::string& fen : SparseFens(300, 31, 12)) {
    auto three = MakeRoot(fen, 2);
    const bool oracle3 = oracle::WhiteMates(&three->board, 3);
    mates3 += oracle3;
    EXPECT_EQ(FindMateWithin3PliesCached(&three->board) == ShallowMate, oracle3) << fen;
    const uint8_t single = FindMateWithin3PliesCached2(&three->board);
    singles += single == ShallowMate;
    if (single == ShallowMate) EXPECT_TRUE(oracle3) << fen;
    auto five = MakeRoot(fen, 3);
    const uint8_t deep = FindMateWithin5PliesCached(&five->board);
    if (oracle3) EXPECT_EQ(deep, ShallowMate) << fen;
    if (deep == ShallowMate) {
      ++found5;
      EXPECT_TRUE(oracle::WhiteMates(&five->board, 5)) << fen;
    }
  }
  EXPECT_GT(mates3, 5);
  EXPECT_GT(found5, mates3);
  EXPECT_GT(singles, 0);
}

TEST(ShallowMateProbes, OpenAndNoMateVerdicts) {
  struct Case {
    const char* what;
    const char* fen;
    uint8_t expected;
    bool stored;
  };
  const Case cases[] = {
      // Quiet king moves answer the rook's moves: the verdict stays open, nothing is stored.
      {"quiet escapes", "k7/8/8/8/8/8/8/K6R w - -", ShallowOpen, false},
      // White has no move at all: no mate, stored for 3 plies.
      {"no white move", "8/8/8/8/8/1q6/8/K1k5 w - -", ShallowNoMate, true},
      {"mate in one", "k7/8/1K6/8/8/8/8/7R w - -", ShallowMate, false},
  };
  for (const Case& c : cases) {
    auto root = MakeRoot(c.fen, 6);
    searchtest::SizeRegister(root.get());
    root->board.m_shPliesLeft = 3;
    EXPECT_EQ(FindMateWithin3PliesCached(&root->board), c.expected) << c.what;
    TRegisterEntry e{};
    const bool stored = root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e);
    EXPECT_EQ(stored, c.stored) << c.what;
    if (stored) EXPECT_EQ(GetCountWord(e) >> 16, 3u) << c.what;
    root->board.m_shPliesLeft = 5;
    EXPECT_EQ(FindMateWithin5PliesCached(&root->board), c.expected) << c.what;
  }
}

// Under a root of more than 9 plies a mate entry answers at once; a no-mate entry does not
// end the search.
TEST(ShallowMateProbes, RegisterAnswersOnlyMates) {
  auto root = MakeRoot("k7/8/8/8/8/8/8/K6R w - -", 6);
  searchtest::SizeRegister(root.get());
  root->board.m_shPliesLeft = 3;
  root->problem.m_TempRegister.InsertPosition(&root->board, 9, false);
  EXPECT_EQ(FindMateWithin3PliesCached(&root->board), ShallowOpen);
  auto planted = MakeRoot("k7/8/8/8/8/8/8/K6R w - -", 6);
  searchtest::SizeRegister(planted.get());
  planted->board.m_shPliesLeft = 3;
  planted->problem.m_TempRegister.InsertPosition(&planted->board, 3, true);
  EXPECT_EQ(FindMateWithin3PliesCached(&planted->board), ShallowMate);
  EXPECT_EQ(FindMateWithin3PliesCached2(&planted->board), ShallowMate);
  planted->board.m_shPliesAtRoot = 9;  // small problems never read it
  EXPECT_EQ(FindMateWithin3PliesCached(&planted->board), ShallowOpen);
}
