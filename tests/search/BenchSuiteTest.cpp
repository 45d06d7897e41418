// The benchmark suite bench/suite.txt: its size and stipulations, and the listed keys of
// its short problems against the plain mate checker and the multithreaded driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "problems/Problem.h"
#include "search/control/RootDriver.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SolveFixtures.h"

namespace {

TEST(BenchSuiteTest, HoldsFortyProblemsOfTwoToEightMovesAndItsShortKeysHold) {
  const auto suite = solvefixtures::LoadPath(std::string(TAVREL_BENCH_DIR) + "/suite.txt", "suite.txt");
  ASSERT_GE(suite.size(), 40u);
  int deep = 0;
  for (const auto& f : suite) {
    EXPECT_GE(f.m_Line.m_nMoves, 2) << solvefixtures::Describe(f);
    EXPECT_LE(f.m_Line.m_nMoves, 8) << solvefixtures::Describe(f);
    EXPECT_FALSE(f.m_Keys.empty()) << solvefixtures::Describe(f);
    if (f.m_Line.m_nMoves >= 5) ++deep;
    if (f.m_Line.m_nMoves > 3) continue;
    auto problem = problemlines::ProblemFromLine(f.m_Line);
    std::vector<std::string> oracleKeys;
    for (const TMove& m : oracle::Keys(problem->GetStartPosition(), problem->m_shPlies))
      oracleKeys.push_back(MoveToCoordinates(m));
    std::sort(oracleKeys.begin(), oracleKeys.end());
    EXPECT_EQ(oracleKeys, f.m_Keys) << solvefixtures::Describe(f);

    problem->m_nSolveMode = SolveAll;
    TMultithreadedRootChessboard root(*problem->GetStartPosition(), 4, 0);
    TMoveVector solutions;
    solutions.m_bUnique = true;
    SolveRootPosition(&root, problem->m_shPlies, &solutions, 0, nullptr);
    std::vector<std::string> keys;
    for (const TMove& m : solutions.m_vecMoves) keys.push_back(MoveToCoordinates(m));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, f.m_Keys) << solvefixtures::Describe(f);
  }
  EXPECT_GE(deep, 15);
}

}  // namespace
