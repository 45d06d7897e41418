// The plain mate checker used as the oracle of the solving tests, and the fixtures it judges.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Perft.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SolveFixtures.h"

namespace {

using solvefixtures::TFixture;

std::vector<std::string> OracleKeys(TChessProblem& problem) {
  std::vector<std::string> keys;
  for (const TMove& m : oracle::Keys(problem.GetStartPosition(), problem.m_shPlies)) keys.push_back(MoveToCoordinates(m));
  std::sort(keys.begin(), keys.end());
  return keys;
}

TEST(MateOracleTest, DecidesTheKeysOfEveryFixture) {
  const auto fixtures = solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt"});
  ASSERT_GE(fixtures.size(), 20u);
  for (const TFixture& f : fixtures) {
    auto problem = problemlines::ProblemFromLine(f.m_Line);
    const auto keys = OracleKeys(*problem);
    EXPECT_EQ(keys, f.m_Keys) << solvefixtures::Describe(f);
    for (const std::string& t : f.m_Tries)
      EXPECT_EQ(std::count(keys.begin(), keys.end(), t), 0) << t << " in " << solvefixtures::Describe(f);
  }
}

TEST(MateOracleTest, StalemateIsNoMateAndCheckmateIsOne) {
  // b8=Q leaves the black king on h1 without a move and not in check.
  auto problem = problemlines::ProblemFromLine({1, "8/1P6/8/5N2/8/8/8/5K1k w - - 0 1", 2});
  TChessboard* root = problem->GetStartPosition();
  TChessboard* queen = MakeChildByGenerators(root, MakeMove(SquareOf(1, 6), SquareOf(1, 7), KindQueen));
  TMove replies[LegalMoveCapacity];
  EXPECT_EQ(GenerateLegalMovesByGenerators(queen, replies), 0);
  EXPECT_EQ(queen->m_nBlackCheck, NoSquare);
  EXPECT_FALSE(oracle::BlackIsMated(queen, 2));
  // Morphy's problem has no mate in one and exactly one mate in two.
  auto morphy = problemlines::ProblemFromLine({1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2});
  EXPECT_FALSE(oracle::WhiteMates(morphy->GetStartPosition(), 1));
  EXPECT_TRUE(oracle::WhiteMates(morphy->GetStartPosition(), 3));
  auto mateInOne = problemlines::ProblemFromLine({1, "k7/8/1K6/8/8/8/8/7R w - - 0 1", 1});
  ASSERT_EQ(OracleKeys(*mateInOne), std::vector<std::string>{"h1h8"});
}

}  // namespace
