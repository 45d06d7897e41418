// The run-time depth forced-mate node: its members against the oracle, the fixtures, a stop
// from another thread and the restart on an unwind aimed at its own ply.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "search/moves/MakeMove.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/Unwind.h"
#include "problems/WorkArea.h"
#include "search/solvers/ForcedMateNode.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/SolveFixtures.h"

using searchtest::MakeRoot;

namespace {

using searchtest::SparseFens;

// The checking member's oracle: with more than two moves White must check at every move;
// the last two moves are free.
bool MatesByChecks(TChessboard* p, int moves) {
  if (moves <= 2) return oracle::WhiteMates(p, 2 * moves - 1);
  TMove list[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, list);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = MakeChildByGenerators(p, list[i]);
    if (c->m_nBlackCheck == NoSquare) continue;
    TMove replies[LegalMoveCapacity];
    const int k = GenerateLegalMovesByGenerators(c, replies);
    bool mated = true;
    for (int j = 0; j < k && mated; ++j) mated = MatesByChecks(MakeChildByGenerators(c, replies[j]), moves - 1);
    if (mated) return true;
  }
  return false;
}

}  // namespace

TEST(ForcedMateNode, MembersAgreeWithTheOracle) {
  int mates = 0, checkMates = 0;
  for (const std::string& fen : SparseFens(400, 77, 10)) {
    for (int moves : {2, 3}) {
      auto root = MakeRoot(fen, moves);
      const bool oracle = oracle::WhiteMates(&root->board, 2 * moves - 1);
      mates += oracle;
      EXPECT_EQ(ForcedMateWhiteNode<TForcedMateMember::Stage3>(&root->board, moves), oracle) << fen << " #" << moves;
      EXPECT_EQ(ForcedMateWhiteNode<TForcedMateMember::Plain>(&root->board, moves), oracle) << fen << " #" << moves;
      // More plies than the bound: the bound decides.
      auto longer = MakeRoot(fen, moves + 1);
      EXPECT_EQ(ForcedMateWhiteNode<TForcedMateMember::Plain>(&longer->board, moves), oracle) << fen << " #" << moves;
    }
    auto checks = MakeRoot(fen, 4);
    const bool byChecks = MatesByChecks(&checks->board, 4);
    checkMates += byChecks;
    EXPECT_EQ(ForcedMateWhiteNode<TForcedMateMember::Checks>(&checks->board, 4), byChecks) << fen;
  }
  EXPECT_GT(mates, 20);
  EXPECT_GT(checkMates, 5);
}

TEST(ForcedMateNode, FindsTheFixturesMates) {
  for (const auto& f : solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt", "fourmovers.txt"})) {
    const int moves = f.m_Line.m_nMoves;
    auto root = MakeRoot(f.m_Line.m_sFen, moves);
    EXPECT_EQ(ForcedMateWhiteNode<TForcedMateMember::Stage3>(&root->board, static_cast<uint16_t>(moves)), !f.m_Keys.empty())
        << solvefixtures::Describe(f);
  }
}

// A stop aimed at every worker ends the node with false, also when it comes from another
// thread while the node runs.
TEST(ForcedMateNode, ObeysAStop) {
  auto root = MakeRoot("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 7);
  TSolveControlState& control = root->problem.m_SolveControlState;
  control.ResetForRun();
  control.RequestStopAll();
  EXPECT_FALSE(ForcedMateWhiteNode<TForcedMateMember::Stage3>(&root->board, 7));
  control.ResetForRun();
  std::atomic<bool> done{false};
  bool result = true;
  std::thread worker([&] {
    result = ForcedMateWhiteNode<TForcedMateMember::Plain>(&root->board, 7);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  control.RequestStopAll();
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(result);
}

namespace {

// The progress report of the stage-3 member at 11 plies raises, once, a stop aimed at the
// search's own worker that unwinds to g_nUnwindTarget plies.
std::atomic<int> g_nProgressCalls{0};
int16_t g_nUnwindTarget = 0;

void RaiseUnwindOnce(TChessboard* position, void*) {
  if (g_nProgressCalls++ != 0) return;
  TSolverWorkArea* wa = position->m_pWorkArea;
  wa->m_nStopReason = 2;
  wa->m_shUnwindTarget = g_nUnwindTarget;
  wa->m_nUnwindCode = 0;
  position->m_pProblem->m_SolveControlState.RaiseControlState(ControlStopRequested, wa->m_shWorkerNumber);
}

struct TProgressHook {
  explicit TProgressHook(int16_t target) {
    g_nProgressCalls = 0;
    g_nUnwindTarget = target;
    SetEngineProgressCallback(RaiseUnwindOnce);
  }
  ~TProgressHook() { SetEngineProgressCallback(nullptr); }
};

}  // namespace

// An unwind aimed at the node's own ply that comes out of its recursion restarts it: the
// answer is that of an undisturbed search and the work area's records are as before. One
// aimed at another ply passes through.
TEST(ForcedMateNode, RestartsOnAnUnwindAimedAtItsPly) {
  int restarts = 0;
  for (const std::string& fen : SparseFens(40, 5, 7)) {
    auto root = MakeRoot(fen, 7);  // 13 plies: the children of the root report progress at 11
    root->problem.m_SolveControlState.ResetForRun();
    TSolverWorkArea* wa = root->board.m_pWorkArea;
    const bool oracle = oracle::WhiteMates(&root->board, 7);
    TMove* const list = wa->m_apPlyMoveList[13];
    const uint8_t count = wa->m_aPlyMoveCount[13], stage = wa->m_nHeuristicsStage;
    bool result;
    {
      TProgressHook hook(13);
      result = ForcedMateWhiteNode<TForcedMateMember::Stage3>(&root->board, 4);
      restarts += g_nProgressCalls > 1;
    }
    EXPECT_EQ(result, oracle) << fen;
    EXPECT_EQ(root->problem.m_SolveControlState.State(), ControlRunning) << fen;
    EXPECT_EQ(wa->m_apPlyMoveList[13], list);
    EXPECT_EQ(wa->m_aPlyMoveCount[13], count);
    EXPECT_EQ(wa->m_nHeuristicsStage, stage);
  }
  EXPECT_GT(restarts, 30);
  // Aimed at a ply above the root: it leaves the node. The position has no mate that the
  // node's quicker-mate pre-test finds, so the search reaches the reporting plies.
  auto root = MakeRoot("8/8/8/3k4/8/8/8/K6R w - -", 7);
  root->problem.m_SolveControlState.ResetForRun();
  TProgressHook hook(15);
  EXPECT_THROW(ForcedMateWhiteNode<TForcedMateMember::Stage3>(&root->board, 4), TUnwindToPly);
}
