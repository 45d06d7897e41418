#include <gtest/gtest.h>

#include <set>
#include <string>

#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/services/SolutionAnalysis.h"
#include "tests/search/SearchRoots.h"

namespace {

TChessboard* After(TChessboard* p, const char* move) {
  TChessboard* child = nullptr;
  EXPECT_NE(copymake::Play(p, move, &child), 0) << move;
  return child;
}

std::set<std::string> OracleFirstMoves(TChessboard* p, int moves) {
  std::set<std::string> result;
  TMove list[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, list);
  for (int i = 0; i < n; ++i)
    if (searchtest::OracleMatesWith(p, list[i], moves)) result.insert(MoveToCoordinates(list[i]));
  return result;
}

TEST(SolutionAnalysisTest, QuickMateLengths) {
  // Mate in one answers at once; a shallow problem never asks the temporary register.
  auto shallow = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2);
  uint8_t fromRegister = 7;
  EXPECT_EQ(GetQuickMateLength(&shallow->board, &fromRegister), 1);
  EXPECT_EQ(fromRegister, 0);
  auto quiet = searchtest::MakeRoot("k7/8/2K5/8/8/8/8/7R w - - 0 1", 2);
  EXPECT_FALSE(IsProbeReady(&quiet->board));
  EXPECT_EQ(GetQuickMateLength(&quiet->board, &fromRegister), -1);

  // A deep problem: the register's mate and no-mate counts answer.
  auto deep = searchtest::MakeRoot("k7/8/2K5/8/8/8/8/7R w - - 0 1", 6);
  searchtest::SizeRegister(deep.get());
  TChessboard* w = &deep->board;
  EXPECT_TRUE(IsProbeReady(w));
  EXPECT_EQ(TempRegisterVerdict(w, 11), -2);
  EXPECT_EQ(GetQuickMateLength(w, &fromRegister), -1);
  ASSERT_TRUE(deep->problem.m_TempRegister.InsertPosition(w, 5, true));
  EXPECT_EQ(TempRegisterVerdict(w, 11), 5);
  EXPECT_EQ(TempRegisterVerdict(w, 3), -2);  // longer than asked
  EXPECT_EQ(GetQuickMateLength(w, &fromRegister), 5);
  EXPECT_EQ(fromRegister, 1);
}

TEST(SolutionAnalysisTest, ReplyEvaluators) {
  auto mated = copymake::Root("k6R/8/1K6/8/8/8/8/8 b - - 0 1", 12);
  EXPECT_EQ(EvaluateRepliesByTempRegister(&mated->board, 0), 1);
  auto stalemate = copymake::Root("k7/8/1Q6/8/8/8/8/K7 b - - 0 1", 12);
  EXPECT_EQ(EvaluateRepliesByRegisters(&stalemate->board, 0), 0);

  auto root = copymake::Root("k7/6p1/1K6/8/8/8/8/7R b - - 0 1", 12);
  searchtest::SizeRegister(root.get());
  TChessboard* b = &root->board;
  // Nothing known: every reply allows a mate in one, counted as 3 (an upper bound); the member
  // without the mate-in-one test stays undecided.
  EXPECT_EQ(EvaluateRepliesByTempRegister(b, 0), 3);
  EXPECT_EQ(EvaluateRepliesByRegisters(b, 0), 0xFFFF);
  auto& reg = root->problem.m_TempRegister;
  ASSERT_TRUE(reg.InsertPosition(After(b, "g7g6"), 5, true));
  ASSERT_TRUE(reg.InsertPosition(After(b, "g7g5"), 7, true));
  EXPECT_EQ(EvaluateRepliesByTempRegister(b, 0), 7);
  EXPECT_EQ(EvaluateRepliesByRegistersOrMateInOne(b, 0), 7);
  // 7 is beyond the depth asked: that reply falls back to the mate-in-one test.
  EXPECT_EQ(EvaluateRepliesByTempRegister(b, 5), 5);
  // A reply the register knows to escape decides at once.
  reg.Clear(1, true);
  ASSERT_TRUE(reg.InsertPosition(After(b, "g7g6"), 11, false));
  EXPECT_EQ(EvaluateRepliesByTempRegister(b, 0), 0);
}

TEST(SolutionAnalysisTest, ShortestMatesAndCollectors) {
  // A shallow problem: no move.
  auto shallow = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2);
  EXPECT_FALSE(FindShortestTempRegisterMate(&shallow->board).HasMove());

  auto deep = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/7R w - - 0 1", 6);
  searchtest::SizeRegister(deep.get());
  const TShortestMate one = FindShortestTempRegisterMate(&deep->board);
  ASSERT_TRUE(one.HasMove());
  EXPECT_EQ(one.m_shLength, 1);
  EXPECT_EQ(MoveToCoordinates(one.m_Move), "h1h8");

  // Collectors: nothing while the register does not know the position mates.
  auto two = searchtest::MakeRoot("k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 6);
  searchtest::SizeRegister(two.get());
  TMove moves[MaxMoves];
  uint8_t count = 9;
  EXPECT_FALSE(CollectRegisterMatingMoves(&two->board, moves, &count).HasMove());
  EXPECT_EQ(count, 0);
  // Known: every move mating within two moves is collected, the first one is the result's.
  ASSERT_TRUE(two->problem.m_TempRegister.InsertPosition(&two->board, 3, true));
  const TShortestMate collected = CollectRegisterMatingMoves(&two->board, moves, &count);
  std::set<std::string> got;
  for (int i = 0; i < count; ++i) got.insert(MoveToCoordinates(moves[i]));
  EXPECT_EQ(got, OracleFirstMoves(&two->board, 2));
  ASSERT_GT(count, 0);
  EXPECT_EQ(MoveToCoordinates(collected.m_Move), MoveToCoordinates(moves[0]));
  // Replies met by a mate in one count 3 plies, the move 2 more: an upper bound of the 3 plies.
  EXPECT_EQ(collected.m_shLength, 5);
}

TEST(SolutionAnalysisTest, BoundedSearches) {
  auto root = searchtest::MakeRoot("k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 6);
  searchtest::SizeRegister(root.get());
  TChessboard* p = &root->board;
  root->problem.m_nNodes = 1234;
  EXPECT_EQ(FindMateWithin5Plies(p), searchtest::OracleMates(p, 3) ? 1 : 0);
  EXPECT_EQ(root->problem.m_nNodes.load(), 1234u);
  EXPECT_EQ(p->m_shPliesLeft, 11);
  EXPECT_EQ(p->m_pWorkArea->m_nQuickerMateNesting, 0);
  // No mate at all: a lone bishop.
  auto bishop = searchtest::MakeRoot("k7/8/2K5/8/8/8/8/1B6 w - - 0 1", 6);
  EXPECT_EQ(FindMateWithin13Plies(&bishop->board), 0);
  // A stop request ends the search without a mate.
  root->problem.m_SolveControlState.RequestStopAll();
  EXPECT_EQ(FindMateWithin5Plies(p), 0);
}

}  // namespace
