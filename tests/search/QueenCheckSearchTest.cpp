// The queen-check test search: without a black queen it is a plain forced-mate search (a
// stalemate is no mate); with one it finds every mate and may find more; the threaded driver
// gives the answers of the single-threaded search on one and on several threads.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Platform.h"
#include "problems/Fen.h"
#include "search/RunControl.h"
#include "search/solvers/QueenCheckSearch.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

using searchtest::SparseFens;

}  // namespace

TEST(QueenCheckSearch, AgreesWithTheOracle) {
  int mates = 0, withQueen = 0;
  for (const std::string& fen : SparseFens(250, 12, 9)) {
    for (int moves : {2, 3}) {
      auto root = MakeRoot(fen, moves);
      const bool oracle = oracle::WhiteMates(&root->board, 2 * moves - 1);
      mates += oracle;
      const bool found = FindMateForQueenCheckTest(&root->board);
      if (root->board.m_aCounts[CntBlackQueens] == 0) {
        EXPECT_EQ(found, oracle) << fen << " #" << moves;
      } else {
        ++withQueen;
        if (oracle) EXPECT_TRUE(found) << fen << " #" << moves;
      }
    }
  }
  EXPECT_GT(mates, 10);
  EXPECT_GT(withQueen, 20);
}

TEST(QueenCheckSearch, ThreadedDriverGivesTheSameAnswers) {
  int mates = 0;
  for (unsigned cores : {1u, 4u}) {
    platform::OverridePhysicalCoreCount(cores);
    for (const std::string& fen : SparseFens(30, 21, 9)) {
      auto plain = MakeRoot(fen, 3);
      auto threaded = MakeRoot(fen, 3);
      const bool expected = FindMateForQueenCheckTest(&plain->board);
      mates += expected;
      EXPECT_EQ(FindMateForQueenCheckTestThreaded(&threaded->board), expected) << fen << " cores " << cores;
    }
  }
  platform::OverridePhysicalCoreCount(0);
  EXPECT_GT(mates, 1);
  // A stop for every worker: no mate, at once.
  auto stopped = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2);
  stopped->problem.m_SolveControlState.ResetForRun();
  stopped->problem.m_SolveControlState.RequestStopAll();
  EXPECT_FALSE(FindMateForQueenCheckTest(&stopped->board));
  EXPECT_FALSE(FindMateForQueenCheckTestThreaded(&stopped->board));
}
