// The single-threaded solving passes and the mate-in-two move search against the plain
// mate checker: the fixtures of tests/data/solve and seeded random positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/ChessException.h"
#include "board/Perft.h"
#include "search/PlainSearch.h"
#include "search/MateInTwoMove.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/SolvingPasses.h"
#include "problems/WorkArea.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SolveFixtures.h"

namespace {

using solvefixtures::TFixture;

struct TSolved {
  int32_t result = 0;
  std::vector<std::string> keys;  // sorted
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> OracleKeys(TChessProblem& problem) {
  std::vector<std::string> keys;
  for (const TMove& m : oracle::Keys(problem.GetStartPosition(), problem.m_shPlies)) keys.push_back(MoveToCoordinates(m));
  return Sorted(keys);
}

// The call of the solving control for a one-thread problem.
TSolved Solve(TChessProblem& problem, uint8_t mode, uint32_t options = 0) {
  problem.m_nSolveMode = mode;
  problem.m_nOptions |= options;
  TMoveVector solutions;
  solutions.m_bUnique = true;
  TSolved out;
  out.result = RunSolvingPasses(problem.GetStartPosition(), problem.m_shPlies, &solutions, 0, 0, 0, 0, 1, 1);
  for (const TMove& m : solutions.m_vecMoves) out.keys.push_back(MoveToCoordinates(m));
  out.keys = Sorted(out.keys);
  return out;
}

std::unique_ptr<TChessProblem> Problem(const std::string& fen, int moves) {
  return problemlines::ProblemFromLine({1, fen, moves});
}

TEST(SolvingPassesTest, FindsExactlyTheOracleKeysOfEveryFixture) {
  const auto fixtures = solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt"});
  ASSERT_GE(fixtures.size(), 22u);
  for (const TFixture& f : fixtures) {
    auto problem = problemlines::ProblemFromLine(f.m_Line);
    const auto expected = OracleKeys(*problem);
    const TSolved all = Solve(*problem, SolveAll);
    EXPECT_EQ(all.keys, expected) << solvefixtures::Describe(f);
    EXPECT_EQ(all.result, expected.empty() ? PassesNoKey : PassesKeyFound) << solvefixtures::Describe(f);

    // Single-solution mode stops at one key; the register of the first run may answer now.
    auto fresh = problemlines::ProblemFromLine(f.m_Line);
    const TSolved single = Solve(*fresh, SolveSingle);
    EXPECT_EQ(single.keys.size(), std::min<size_t>(expected.size(), 1)) << solvefixtures::Describe(f);
    for (const std::string& k : single.keys)
      EXPECT_TRUE(std::count(expected.begin(), expected.end(), k)) << k << " " << solvefixtures::Describe(f);
  }
}

TEST(SolvingPassesTest, OnePlyTriesEveryMoveIncludingCastling) {
  // Rh1-f1 mates, and so does 0-0 while White may castle.
  auto withRight = Problem("4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", 1);
  ASSERT_EQ(OracleKeys(*withRight), (std::vector<std::string>{"e1g1", "h1f1"}));
  EXPECT_EQ(Solve(*withRight, SolveAll).keys, (std::vector<std::string>{"e1g1", "h1f1"}));
  auto without = Problem("4rkr1/4p1p1/8/8/8/8/8/4K2R w - - 0 1", 1);
  EXPECT_EQ(Solve(*without, SolveAll).keys, std::vector<std::string>{"h1f1"});
}

// A stop raised while the run reports its first key ends the passes: one key of a cooked
// problem, result 1.
TChessProblem* g_pStoppingProblem = nullptr;
void StopOnReport(uint32_t, const char* text, int32_t, const char*) {
  if (text && g_pStoppingProblem) g_pStoppingProblem->m_SolveControlState.RequestStopAll();
}

TEST(SolvingPassesTest, StopRequestAndStopRulesEndTheRun) {
  const char* cooked = "8/1P6/6K1/4Q3/5R2/8/8/2k5 w - - 0 1";
  auto problem = Problem(cooked, 2);
  problem->m_pfnMoveReport = StopOnReport;
  g_pStoppingProblem = problem.get();
  const TSolved stopped = Solve(*problem, SolveAll);
  g_pStoppingProblem = nullptr;
  EXPECT_EQ(stopped.result, PassesKeyFound);
  EXPECT_EQ(stopped.keys.size(), 1u);

  auto dual = Problem(cooked, 2);
  const TSolved both = Solve(*dual, SolveAll, OPT_StopOnDual);
  EXPECT_EQ(both.result, PassesKeyFound);
  EXPECT_EQ(both.keys, (std::vector<std::string>{"e5e2", "f4f2"}));
}

TEST(SolvingPassesTest, EarlyResultsAndBadArguments) {
  auto problem = Problem("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2);
  problem->m_nRequiredHeuristics = 0x4;  // SH_KEEPKINGONTHEEDGE, which no run selects yet
  EXPECT_EQ(Solve(*problem, SolveAll).result, PassesMissingHeuristics);
  problem->m_nRequiredHeuristics = 0;
  TMoveVector v;
  EXPECT_EQ(RunSolvingPasses(problem->GetStartPosition(), 3, &v, 0, 0, 0, 1, 0, 1), PassesPrepared);
  EXPECT_TRUE(v.m_vecMoves.empty());
  EXPECT_THROW(RunSolvingPasses(problem->GetStartPosition(), 2, &v, 0, 0, 0, 0, 0, 1), ChessException);
  EXPECT_THROW(RunSolvingPasses(problem->GetStartPosition(), BoardStackSize, &v, 0, 0, 0, 0, 0, 1), ChessException);
  // Without a solution list the result alone tells.
  EXPECT_EQ(RunSolvingPasses(problem->GetStartPosition(), 3, nullptr, 0, 0, 0, 0, 0, 1), PassesKeyFound);
}

TEST(SolvingPassesTest, ContainsMoveComparesSquaresAndPromotion) {
  TMoveVector v;
  v.m_vecMoves = {MakeMove(52, 60, KindRook | 0x40), MakeMove(0, 8)};
  EXPECT_TRUE(ContainsMove(&v, 52, 60, KindRook));
  EXPECT_FALSE(ContainsMove(&v, 52, 60, KindQueen));
  EXPECT_TRUE(ContainsMove(&v, 0, 8, 0));
  EXPECT_FALSE(ContainsMove(&v, 8, 0, 0));
  TMoveVector empty;
  EXPECT_FALSE(ContainsMove(&empty, 0, 0, 0));
  const TMove list[] = {MakeMove(1, 2, 0x80, 5), MakeMove(1, 3, 0x80, 0), MakeMove(1, 4, 0, 7), MakeMove(1, 5, 0x81, 1)};
  EXPECT_EQ(CountFlaggedScoredMoves(nullptr, 4, list), 2);
}

// ---- The mate-in-two move search ----

TEST(FindMateInTwoMoveTest, FindsAMateInTwoOnlyInDeepProblemsAndCanonicalPositions) {
  // Morphy's two-mover set as a six-mover: the first move of the mate in two.
  auto deep = Problem("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 6);
  TMove found{1, 1, 0, 0};
  FindMateInTwoMove(deep->GetStartPosition(), &found, nullptr, 0);
  EXPECT_EQ(MoveToCoordinates(found), "a1a6");
  // Within five moves (9 plies at the root) it does not look.
  auto shallow = Problem("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 5);
  FindMateInTwoMove(shallow->GetStartPosition(), &found, nullptr, 0);
  EXPECT_EQ(found.from, found.to);
  // No mate in two: nothing.
  auto none = Problem("8/4P3/8/8/2R5/7k/7N/4K2R w - - 0 1", 6);
  FindMateInTwoMove(none->GetStartPosition(), &found, nullptr, 0);
  EXPECT_EQ(found.from, 0);
  EXPECT_EQ(found.to, 0);

  // After Kd1-c1 b7-b5 White may take en passant: the board does not tell it, so no answer,
  // although the oracle sees the mate in two (Qd8-g5).
  auto line = Problem("3Q1B2/1p6/4R3/P7/8/8/7k/3K4 w - - 0 1", 6);
  TChessboard* p = line->GetStartPosition();
  p = MakeChildByGenerators(p, MakeMove(SquareOf(3, 0), SquareOf(2, 0)));
  p = MakeChildByGenerators(p, MakeMove(SquareOf(1, 6), SquareOf(1, 4)));
  ASSERT_TRUE(oracle::WhiteMates(p, 3));
  TChessboard copy = *p;
  found = TMove{1, 1, 0, 0};
  FindMateInTwoMove(&copy, &found, nullptr, 0);
  EXPECT_EQ(found.from, found.to);
}

// ---- Seeded random positions against the oracle ----

// A legal position with at most seven men, White to move, no castling or en passant.
std::string RandomFen(std::mt19937& rng) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (;;) {
    char board[64];
    std::fill(board, board + 64, '.');
    auto place = [&](char c) {
      for (;;) {
        const int s = pick(64);
        if (board[s] != '.' || ((c == 'P' || c == 'p') && (s < 8 || s >= 56))) continue;
        board[s] = c;
        return;
      }
    };
    // The black king on the edge half of the time, where mates are common.
    if (pick(2)) {
      const int edge[] = {0, 7, 56, 63, 1, 6, 57, 62, 8, 15, 48, 55, 3, 4, 59, 60};
      board[edge[pick(16)]] = 'k';
    } else {
      place('k');
    }
    place('K');
    const char* men = "QQRRBNPPqrbnpp";
    const int extra = 1 + pick(5);
    for (int i = 0; i < extra; ++i) place(men[pick(14)]);
    std::string fen = testboards::FenPlacementOf(std::string(board, 64));
    fen += " w - - 0 1";
    try {
      Problem(fen, 1);
      return fen;
    } catch (const ChessException&) {
    }
  }
}

// The plain white node at the task root and the whole driver agree with the oracle.
void CompareWithOracle(int moves, int positions, uint32_t seed) {
  std::mt19937 rng(seed);
  int mates = 0;
  for (int k = 0; k < positions; ++k) {
    const std::string fen = RandomFen(rng);
    auto problem = Problem(fen, moves);
    const auto expected = OracleKeys(*problem);
    mates += !expected.empty();
    const TSolved solved = Solve(*problem, SolveAll);
    ASSERT_EQ(solved.keys, expected) << fen << " #" << moves;

    auto plain = Problem(fen, moves);
    TChessboard* root = plain->GetStartPosition();
    root->m_nPass = 2;
    root->m_pWorkArea->m_pRootPosition = root;
    ASSERT_EQ(FindMateAtDepth(root, 1), expected.empty() ? 0 : 1) << fen << " #" << moves;
  }
  // The sample holds both verdicts in fair numbers.
  EXPECT_GE(mates, 5) << "#" << moves;
  EXPECT_LE(mates, positions - 5) << "#" << moves;
}

TEST(SolvingPassesRandomTest, MateInOneAgreesWithTheOracle) { CompareWithOracle(1, 300, 20240101); }
TEST(SolvingPassesRandomTest, MateInTwoAgreesWithTheOracle) { CompareWithOracle(2, 300, 20240202); }
TEST(SolvingPassesRandomTest, MateInThreeAgreesWithTheOracle) { CompareWithOracle(3, 80, 20240303); }

}  // namespace
