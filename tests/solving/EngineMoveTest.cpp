// The engine's move in a game position and the thread that plays it.
#include <gtest/gtest.h>

#include "board/AttackerLists.h"
#include "solving/EngineMove.h"
#include "search/services/EngineMove.h"
#include "solving/EngineThreads.h"
#include "solving/RunningProblems.h"
#include "solving/SolvingFixtures.h"

using namespace solvingfixtures;

namespace {

// A game position: White to move with the plies of a game's opening.
std::unique_ptr<TChessProblem> Game(const std::string& fen) {
  auto p = FromLine(fen, 128);
  p->m_nKind = ProblemGamePosition;
  return p;
}

TEST(EngineMoveTest, TheEngineTakesAHangingQueenAndFindsNothingWhenStalemated) {
  auto p = Game("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
  TMoveVector moves;
  moves.m_bUnique = true;
  ChooseEngineMove(p->GetStartPosition(), &moves);
  ASSERT_EQ(moves.m_vecMoves.size(), 1u);
  EXPECT_EQ(MoveToCoordinates(moves.m_vecMoves[0]), "d1d5");
  EXPECT_EQ(ArePiecesSafe(p->GetStartPosition(), BlackBit), 0);
  EXPECT_EQ(ArePiecesSafe(p->GetStartPosition(), WhiteBit), 1);
  EXPECT_GE(WhiteCaptureGain(p->GetStartPosition()), 9u);

  // A defended queen is not taken by the rook for nothing: the pawn guards d5 (a recapture
  // after which White could no longer mate would not count as playable).
  auto guarded = Game("4k3/8/4p3/3q4/8/8/7Q/3RK3 w - - 0 1");
  EXPECT_EQ(WhiteCaptureGain(guarded->GetStartPosition()), 4u);  // queen for rook

  auto stalemate = Game("8/8/8/8/8/1q6/8/K6k w - - 0 1");
  TMoveVector none;
  ChooseEngineMove(stalemate->GetStartPosition(), &none);
  EXPECT_TRUE(none.m_vecMoves.empty());
}

TEST(EngineMoveTest, PinnedAttackersAndXRaysBehindThemDoNotCount) {
  const uint8_t plain[] = {0x01, 0x02};
  EXPECT_EQ(EffectiveAttackerCount(plain, 2), 2);
  const uint8_t pinned[] = {0x01, AttackerPinned | 0x05};
  EXPECT_EQ(EffectiveAttackerCount(pinned, 2), 1);
  const uint8_t behindPinned[] = {0x01, AttackerPinned | AttackerXRay | 0x02, AttackerXRay | 0x03};
  EXPECT_EQ(EffectiveAttackerCount(behindPinned, 3), 1);
  const uint8_t xray[] = {0x01, AttackerXRay | 0x02};
  EXPECT_EQ(EffectiveAttackerCount(xray, 2), 2);
}

TEST(EngineMoveTest, TheCommandPlaysTheEngineMoveOfTheCurrentGame) {
  TRecordingUi ui;
  auto p = Game("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
  p->m_nId = 801;
  SetCurrentProblem(p.get());
  ASSERT_TRUE(StartSolving(false, 0));
  ASSERT_TRUE(WaitForEngineThreads(30000));
  EXPECT_EQ(LastEngineStatusText(), "Rd1:d5");
  EXPECT_FALSE(IsProblemRunning(801, false));
  EXPECT_TRUE(ui.Messages().empty());
  SetCurrentProblem(nullptr);
}

}  // namespace
