#include <gtest/gtest.h>

#include <cstring>

#include "bench/ProblemLines.h"
#include "problems/HeuristicsSnapshot.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterTestBoards.h"

namespace {

std::unique_ptr<TChessProblem> Problem() {
  return problemlines::ProblemFromLine({1, "N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 4});
}

TEST(RememberedHeuristicsTest, AStartPositionRunOutranksAReachedOne) {
  auto problem = Problem();
  TChessboard position = *problem->GetStartPosition();
  position.m_nHeur = 0x11;
  position.m_nHeurParams = 5;
  problem->m_bSearchBelowStart = 1;
  problem->RememberSuccessfulHeuristics(&position);
  EXPECT_EQ(problem->RememberedHeuristics().m_nSign, -1);
  problem->m_bSearchBelowStart = 0;
  position.m_nHeur = 0x22;
  problem->RememberSuccessfulHeuristics(&position);  // +1 replaces -1
  EXPECT_EQ(problem->RememberedHeuristics().m_nSign, 1);
  EXPECT_EQ(problem->RememberedHeuristics().m_nHeur, 0x22u);
  problem->m_bSearchBelowStart = 1;
  position.m_nHeur = 0x33;
  problem->RememberSuccessfulHeuristics(&position);  // -1 never replaces +1
  EXPECT_EQ(problem->RememberedHeuristics().m_nHeur, 0x22u);
  problem->m_bSearchBelowStart = 0;
  problem->RememberSuccessfulHeuristics(&position);  // equal sign, same board: kept
  EXPECT_EQ(problem->RememberedHeuristics().m_nHeur, 0x22u);
  position.m_aBoard[0] = WR;
  problem->RememberSuccessfulHeuristics(&position);  // equal sign, another board: replaced
  EXPECT_EQ(problem->RememberedHeuristics().m_nHeur, 0x33u);
}

TEST(RememberedHeuristicsTest, RestoreNeedsTheProblemsStartBoard) {
  auto problem = Problem();
  TChessboard position = *problem->GetStartPosition();
  EXPECT_FALSE(problem->ApplyRememberedHeuristics(&position));  // nothing kept
  position.m_nHeur = 0x44;
  position.m_nHeurParams = 9;
  problem->m_bQuickModeOff = 1;
  problem->m_shLookForQuickerMateDepth = 5;
  problem->RememberSuccessfulHeuristics(&position);
  problem->m_bQuickModeOff = 0;
  problem->m_shLookForQuickerMateDepth = -1;
  TChessboard later = position;
  later.m_nHeur = 0;
  later.m_nHeurParams = 0;
  ASSERT_TRUE(problem->ApplyRememberedHeuristics(&later));
  EXPECT_EQ(later.m_nHeur, 0x44u);
  EXPECT_EQ(later.m_nHeurParams, 9u);
  EXPECT_EQ(problem->m_bQuickModeOff, 1);

  // A snapshot of another board restores only the problem's flags.
  THeuristicsSnapshot other = problem->RememberedHeuristics();
  other.m_aBoard[0] ^= 1;
  problem->m_bQuickModeOff = 0;
  problem->m_shLookForQuickerMateDepth = -1;
  later.m_nHeur = 0;
  EXPECT_FALSE(other.RestoreTo(&later));
  EXPECT_EQ(later.m_nHeur, 0u);
  EXPECT_EQ(problem->m_bQuickModeOff, 1);
  EXPECT_EQ(problem->m_shLookForQuickerMateDepth, 5);
  EXPECT_FALSE(THeuristicsSnapshot().RestoreTo(&later));
}

TEST(RememberedHeuristicsTest, RememberedPositionsEnterTheRegisterAsMates) {
  auto problem = Problem();
  TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
  reg.ResizeBuckets(1024, false);
  TChessboard* start = problem->GetStartPosition();
  for (uint32_t i = 0; i < 20; ++i) problem->RememberPosition(register_test::MakeBoard(i).data(), 5);
  problem->RememberPosition(register_test::MakeBoard(3).data(), 9);  // the first value stays
  problem->TransferRememberedPositionsToRegister(start);
  EXPECT_EQ(reg.GetElementsCount(), 20u);
  for (uint32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(reg.Find(5, register_test::MakeBoard(i).data(), 0, 0), RegisterMate);
    EXPECT_EQ(reg.Find(3, register_test::MakeBoard(i).data(), 0, 0), RegisterUndetermined);
  }
}

}  // namespace
