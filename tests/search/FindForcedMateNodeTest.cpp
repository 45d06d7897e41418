// The forced-mate node template: its instances against the mate oracle and the fixtures at
// every stage, the soundness of the heuristic pass, the stage rules, and the dispatch of a
// level worker to every instance.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/Validation.h"
#include "problems/SearchGlobals.h"
#include "problems/SolveControlState.h"
#include "search/Unwind.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "search/HeurParams.h"
#include "search/RunControl.h"
#include "search/control/LevelLauncher.h"
#include "search/instances/FfmDispatch.h"
#include "search/instances/FfmInstanceRows.h"
#include "search/moves/MakeMove.h"
#include "search/nodes/FindForcedMateNode.h"
#include "search/nodes/ForcedMateSteps.h"
#include "search/nodes/HeuristicsFallback.h"
#include "search/nodes/SorterForcedMate.h"
#include "search/solvers/ForcedMateNode.h"
#include "search/solvers/SolverMoves.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/SolveFixtures.h"

namespace {

using TNodeEntry = uint8_t (*)(TChessboard*, uint16_t);

// The instance of each stage with the parameters of the root-worker entries (-1, no log,
// register, no cap, depth 9 or 11).
TNodeEntry StageNode(int stage, uint8_t verify = 255) {
  return ffm::DispatchEntry(TFfmParams{static_cast<uint8_t>(stage), verify, 0, 1, 0, static_cast<int16_t>(stage >= 7 ? 11 : 9)});
}

// The keys of a #moves problem found by the node on every position after a black reply.
std::set<std::string> NodeKeys(TChessboard* root, int moves, const std::function<uint8_t(TChessboard*, uint16_t)>& node) {
  std::set<std::string> keys;
  TMove list[MaxMoves];
  const int n = solvers::WhiteMovesOrEvasions(root, list);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = solvers::ChildOf(root);
    if (!MakeWhiteMove(c, list[i])) continue;
    const bool check = c->m_nBlackCheck != NoSquare;
    bool mated = true;
    int accepted = 0;
    if (!check || CanBlackEscapeCheck(c)) {
      TMove replies[MaxMoves];
      const int k = solvers::BlackRepliesOrEvasions(c, replies);
      for (int j = 0; j < k && mated; ++j) {
        TChessboard* g = solvers::ChildOf(c);
        const uint8_t made = MakeBlackMove(g, replies[j], 0);
        if (made == BlackMoveRefused) continue;
        ++accepted;
        mated = made == BlackMoveMade && moves > 1 && node(g, static_cast<uint16_t>(moves - 1)) == 1;
      }
      mated = mated && (check || accepted > 0);
    }
    if (mated) keys.insert(MoveToCoordinates(list[i]));
  }
  return keys;
}

using searchtest::SparseFens;

// The heuristic pass of a stage: SH_FINDFORCEDMATE on, the work area's stage byte set.
void HeuristicPass(TChessboard* p, int stage) {
  p->m_pWorkArea->m_nHeuristicsStage = static_cast<uint8_t>(stage);
  p->m_nHeur = SH_FINDFORCEDMATE;
  p->m_nPass = 1;
  p->m_nHeurParams = ComputeHeurParams(p);
}

}  // namespace

// Without SH_FINDFORCEDMATE every instance searches exhaustively: the fixtures' keys at every
// stage and VerifyHeuristics value, single-threaded.
TEST(FindForcedMateNode, FixturesKeysAtEveryStage) {
  const auto fixtures = solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt", "fourmovers.txt"});
  ASSERT_GE(fixtures.size(), 20u);
  for (int stage = 0; stage <= 9; ++stage) {
    for (uint8_t verify : {uint8_t{255}, uint8_t{0}, uint8_t{1}}) {
      if (verify != 255 && stage % 3 != 0) continue;  // the VerifyHeuristics rows on a sample of stages
      for (const auto& f : fixtures) {
        auto root = searchtest::MakeRoot(f.m_Line.m_sFen, f.m_Line.m_nMoves);
        const std::set<std::string> expected(f.m_Keys.begin(), f.m_Keys.end());
        EXPECT_EQ(NodeKeys(&root->board, f.m_Line.m_nMoves, StageNode(stage, verify)), expected)
            << "stage " << stage << " verify " << int(verify) << " " << solvefixtures::Describe(f);
      }
    }
  }
}

// Sparse positions: each stage's node agrees with the oracle on the root (#2 and #3), also
// where a quiet move stalemates; with a bound shorter than the plies left the bound decides.
TEST(FindForcedMateNode, AgreesWithTheOracleAtEveryStage) {
  int mates = 0;
  for (const std::string& fen : SparseFens(120, 91, 9)) {
    for (int moves : {2, 3}) {
      auto root = searchtest::MakeRoot(fen, moves);
      const bool oracle = oracle::WhiteMates(&root->board, 2 * moves - 1);
      mates += oracle;
      for (int stage : {0, 2, 3, 5, 7, 9}) {
        EXPECT_EQ(StageNode(stage)(&root->board, static_cast<uint16_t>(moves)), oracle)
            << fen << " #" << moves << " stage " << stage;
      }
      auto longer = searchtest::MakeRoot(fen, moves + 1);
      EXPECT_EQ(StageNode(3)(&longer->board, static_cast<uint16_t>(moves)), oracle) << fen << " #" << moves;
    }
  }
  EXPECT_GT(mates, 10);
}

// In the heuristic pass the stages prune, but a 1 is still a proof.
TEST(FindForcedMateNode, HeuristicPassAnswersOnlyProvenMates) {
  int found = 0, mates = 0;
  for (const std::string& fen : SparseFens(120, 17, 9)) {
    for (int stage = 0; stage <= 9; ++stage) {
      auto root = searchtest::MakeRoot(fen, 3);
      HeuristicPass(&root->board, stage);
      const bool oracle = oracle::WhiteMates(&root->board, 5);
      const uint8_t node = StageNode(stage)(&root->board, 3);
      if (node) EXPECT_TRUE(oracle) << fen << " stage " << stage;
      found += node;
      mates += oracle;
      EXPECT_EQ(root->board.m_pWorkArea->m_nHeuristicsStage, stage);
    }
  }
  EXPECT_GT(found, 0);
  EXPECT_GE(mates, found);
}

// Stage 0 in the heuristic pass searches checking moves only: a quiet key is not found there,
// but is at stage 3 and in the exact pass; a key that checks is found at stage 0.
TEST(FindForcedMateNode, StageZeroSearchesOnlyChecks) {
  struct TRow {
    const char* fen;
    int moves;
    bool byChecks;
  } rows[] = {
      {"N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 4, false},  // quiet key d6g6
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 2, true},  // Rd8 mates
  };
  for (const TRow& row : rows) {
    auto root = searchtest::MakeRoot(row.fen, row.moves);
    EXPECT_EQ(StageNode(0)(&root->board, static_cast<uint16_t>(row.moves)), 1) << row.fen;  // exact pass
    HeuristicPass(&root->board, 0);
    EXPECT_EQ(StageNode(0)(&root->board, static_cast<uint16_t>(row.moves)), row.byChecks ? 1 : 0) << row.fen;
  }
}

// Every slot of the dispatch enters the instance of its own six parameters; bytes other than
// 0 route like 1; unaccepted values give the dispatch's texts.
TEST(FindForcedMateDispatch, EverySlotEntersItsInstance) {
  size_t slots = 0;
#define TAVREL_FFM_CHECK_SLOT(s, v, l, t, c, q)                                                                  \
  {                                                                                                              \
    constexpr TFfmParams p = TAVREL_FFM_PARAMS(s, v, l, t, c, q);                                                \
    EXPECT_EQ(ffm::DispatchEntry(p), &FindForcedMateNode<p>) << s << " " << v << " " << l << " " << t << " " << c \
                                                             << " " << q;                                        \
    TFfmParams wide = p;                                                                                         \
    if (wide.bLog) wide.bLog = 2;                                                                                \
    if (wide.bUseTempRegister) wide.bUseTempRegister = 255;                                                      \
    if (wide.bCapAfterQueenMove) wide.bCapAfterQueenMove = 7;                                                    \
    EXPECT_EQ(ffm::DispatchEntry(wide), &FindForcedMateNode<p>);                                                 \
    ++slots;                                                                                                     \
  }
  TAVREL_FFM_ROWS(TAVREL_FFM_CHECK_SLOT)
#undef TAVREL_FFM_CHECK_SLOT
  EXPECT_EQ(slots, 726u);

  auto message = [](const TFfmParams& p) -> std::string {
    try {
      ffm::DispatchEntry(p);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  };
  const std::string prefix = "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for ";
  EXPECT_EQ(message({10, 255, 0, 1, 0, 9}), prefix + "bAllowExceptions");
  EXPECT_EQ(message({3, 2, 0, 1, 0, 9}), prefix + "VerifyHeuristics");
  for (const TFfmParams& p : {TFfmParams{3, 255, 0, 1, 0, 0}, TFfmParams{3, 255, 0, 1, 0, 265},
                              TFfmParams{3, 255, 0, 1, 0, 10}, TFfmParams{2, 255, 0, 1, 1, -11},
                              TFfmParams{2, 255, 1, 1, 0, -11}, TFfmParams{3, 255, 0, 1, 0, -32767},
                              TFfmParams{2, 0, 0, 0, 0, -32767}})
    EXPECT_EQ(message(p), prefix + "m_shLookForQuickerMateDepth") << int(p.m_shLookForQuickerMateDepth);
  EXPECT_EQ(message({2, 1, 0, 1, 0, -11}), "");
}

// A level worker whose context names no instance ends with 0 and takes nothing from the list;
// one that does runs the node on its copy of the position with the shared list.
TEST(FindForcedMateDispatch, WorkerRunsTheInstanceOfItsContext) {
  auto root = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 2);
  TSolverWorkArea* area = root->board.m_pWorkArea;
  TChessboard* position = &area->m_pBoardStack[root->board.m_shPliesLeft + 1];
  *position = root->board;
  TSharedMoveList shared;
  shared.m_nCount = static_cast<uint8_t>(solvers::WhiteMovesOrEvasions(position, shared.m_aMoves));
  for (int16_t q : {int16_t{265}, int16_t{9}}) {
    shared.m_nNext = 0;
    TLevelThreadContext context;
    context.m_pPosition = position;
    context.m_pSharedMoves = &shared;
    context.m_Params = TFfmParams{3, 255, 0, 1, 0, q};
    context.m_nState = LevelWorkerRunning;
    EXPECT_EQ(FindMateMultithreadingLevelThreadProcFFM(&context), 1u);
    EXPECT_EQ(context.m_nState.load(), LevelWorkerDone);
    // The shallow node (3 plies) answers from its own tests; the refused one touched nothing.
    EXPECT_EQ(context.m_nResult.load(), q == 9 ? 1 : 0);
    EXPECT_EQ(shared.m_nNext, 0);
    EXPECT_EQ(area->m_nResumeMode, q == 9 ? 0 : 3);
    area->m_nResumeMode = 0;
  }
}

// The five-movers of the benchmark suite through the node of two stages.
TEST(FindForcedMateNode, SuiteFiveMoversKeys) {
  const auto suite = solvefixtures::LoadPath(std::string(TAVREL_BENCH_DIR) + "/suite.txt", "suite.txt");
  int tested = 0;
  for (const auto& f : suite) {
    if (f.m_Line.m_nMoves != 5 || f.m_Keys.empty()) continue;
    ++tested;
    for (int stage : {3, 8}) {
      auto root = searchtest::MakeRoot(f.m_Line.m_sFen, f.m_Line.m_nMoves);
      const std::set<std::string> expected(f.m_Keys.begin(), f.m_Keys.end());
      EXPECT_EQ(NodeKeys(&root->board, 5, StageNode(stage)), expected) << "stage " << stage << " " << solvefixtures::Describe(f);
    }
  }
  EXPECT_GE(tested, 5);
}

// Levels of real nodes: the workers enter the node through the dispatch with start 0x7fff
// and take the moves of the level's position from the shared list. With a level at every
// position after a black reply, the keys equal those of one thread.
TEST(FindForcedMateDispatch, LevelsOfRealNodesFindTheFixturesKeys) {
  const TFfmParams params{3, 255, 0, 1, 0, 9};
  for (const auto& f : solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt"})) {
    auto root = searchtest::MakeRoot(f.m_Line.m_sFen, f.m_Line.m_nMoves);
    root->board.m_pWorkArea->m_nRootThreadCount = 3;
    TSolveControlState* control = SolveControlStateOf(&root->problem);
    control->ResetForRun();
    int levels = 0;
    auto level = [&](TChessboard* g, uint16_t) -> uint8_t {
      TMove list[MaxMoves];
      const uint8_t n = solvers::WhiteMovesOrEvasions(g, list);
      const int result = LaunchMultithreadingLevel(g, n, list, params);
      EXPECT_NE(result, -128);
      levels += n > 0;
      return result == 1;
    };
    const std::set<std::string> expected(f.m_Keys.begin(), f.m_Keys.end());
    EXPECT_EQ(NodeKeys(&root->board, f.m_Line.m_nMoves, level), expected) << solvefixtures::Describe(f);
    EXPECT_GT(levels, 0);
    EXPECT_EQ(control->State(), ControlRunning);
  }
}

namespace {

// The progress reports of the retry test: the stage byte each one saw, and the plan: the
// first report stops the search (the own recursion fails fast), the second (inside the
// stage-3 retry) lifts the stop and throws an unwind aimed at the node, the later ones stop
// again.
std::vector<uint8_t> g_RetryStages;
int16_t g_nRetryUnwindTarget = 0;

void RetryProgress(TChessboard* position, void*) {
  // Only the forced-mate nodes' own reports (the quicker-mate runs report as well).
  if (!position || position->m_pWorkArea->m_nQuickerMateNesting) return;
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  g_RetryStages.push_back(position->m_pWorkArea->m_nHeuristicsStage);
  if (g_RetryStages.size() == 2) {
    control->ResetForRun();
    throw TUnwindToPly{g_nRetryUnwindTarget, 1};
  }
  control->RequestStopAll();
}

}  // namespace

// A stage-2 node whose line closes a checking cycle (the repetition flag) searches a reply
// that its own recursion did not mate once more at stage 3, with the stage byte at 3 for the
// length of that call only, also when an unwind leaves it.
TEST(FindForcedMateNode, StageThreeRetryRestoresTheStageByte) {
  auto root = searchtest::MakeRoot("7k/6pp/8/8/8/8/PP6/KN6 w - - 0 1", 15);
  TSolverWorkArea* wa = root->board.m_pWorkArea;
  const uint16_t r = 13, top = r + 16;
  // Sixteen plies of a made-up line above the node: the same board throughout, every white
  // move a knight move that takes and gives check, every black move a pass.
  TChessboard* parent = nullptr;
  for (int plies = top; plies >= r; --plies) {
    TChessboard* q = &wa->m_pBoardStack[plies + 1];
    *q = root->board;
    q->m_shPliesLeft = static_cast<uint16_t>(plies);
    q->m_shPliesAtRoot = top;
    q->m_pParent = parent;
    const bool whiteToMove = (plies & 1) != 0;
    q->m_LastMove = whiteToMove ? TMove{63, 63, 0, 0} : TMove{18, 1, 0, 0};
    q->m_nBlackCheck = whiteToMove ? NoSquare : 63;
    parent = q;
  }
  TChessboard* node = parent;
  wa->m_nHeuristicsStage = 2;  // the exact pass: every white move has replies to search
  ASSERT_TRUE(IsRepetition(node, 8));
  TSolveControlState* control = SolveControlStateOf(&root->problem);
  control->ResetForRun();
  g_RetryStages.clear();
  g_nRetryUnwindTarget = static_cast<int16_t>(r);
  SetEngineProgressCallback(RetryProgress);
  const uint8_t result = StageNode(2)(node, RootEntryStart);
  SetEngineProgressCallback(nullptr);
  control->ResetForRun();
  EXPECT_EQ(result, 0);
  ASSERT_GE(g_RetryStages.size(), 4u);
  EXPECT_EQ(g_RetryStages[0], 2);  // the own recursion
  EXPECT_EQ(g_RetryStages[1], 3);  // the retry, left by the unwind
  EXPECT_EQ(g_RetryStages[2], 2);  // the restarted node's own recursion
  EXPECT_EQ(g_RetryStages[3], 3);  // its retry
  EXPECT_EQ(wa->m_nHeuristicsStage, 2);
}

// A no-mate of the heuristic pass is filed only under the pass's heuristics words: the main
// table stays without a verdict for a search without heuristics.
TEST(FindForcedMateNode, HeuristicNoMateStaysInItsSubregister) {
  auto root = searchtest::MakeRoot("7k/8/8/8/8/8/8/KN5N w - - 0 1", 6);
  searchtest::SizeRegister(root.get());
  TChessboard* p = &root->board;
  HeuristicPass(p, 3);
  const uint16_t plies = p->m_shPliesLeft;
  EXPECT_EQ(StageNode(3)(p, 6), 0);
  auto& reg = root->problem.m_TempRegister;
  EXPECT_EQ(reg.Find(plies, p, p->m_nHeur, p->m_nHeurParams), RegisterDoubtful);
  EXPECT_NE(reg.Find(plies, p, 0, 0), 0);
  // The exact pass files no no-mate at all.
  auto exact = searchtest::MakeRoot("7k/8/8/8/8/8/8/KN5N w - - 0 1", 6);
  searchtest::SizeRegister(exact.get());
  EXPECT_EQ(StageNode(3)(&exact->board, 6), 0);
  EXPECT_EQ(exact->problem.m_TempRegister.Find(plies, &exact->board, 0, 0), RegisterUndetermined);
}

// A no-mate of the heuristic pass is not filed when a white move repeated a position of the
// line: the answer depends on the line, not on the position alone. The same position reached
// without the cycle files it.
TEST(FindForcedMateNode, RepetitionBlocksTheNoMateStore) {
  const char* fen = "7k/8/8/6N1/8/8/8/K6N w - - 0 1";
  struct TRow {
    bool cycle;
    uint8_t filed;
  } rows[] = {{false, RegisterDoubtful}, {true, RegisterUndetermined}};
  for (const TRow& row : rows) {
    auto root = searchtest::MakeRoot(fen, row.cycle ? 6 : 4);
    searchtest::SizeRegister(root.get());
    TChessboard* p = &root->board;
    // Nf7+ Kg8 Ng5 Kh8: the start position again, and Nf7+ from it repeats the line.
    if (row.cycle) p = searchtest::PlayLine(p, {"g5f7", "h8g8", "f7g5", "g8h8"}, true);
    ASSERT_EQ(p->m_shPliesLeft, 7);
    HeuristicPass(p, 0);
    TChessboard* c = solvers::ChildOf(p);
    TMove check = copymake::Move("g5f7");
    ASSERT_TRUE(MakeWhiteMove(c, &check));
    EXPECT_EQ(RepeatsPositionOfLine(c), row.cycle);
    EXPECT_EQ(StageNode(0)(p, 4), 0) << row.cycle;
    EXPECT_EQ(root->problem.m_TempRegister.Find(7, p, p->m_nHeur, p->m_nHeurParams), row.filed) << row.cycle;
  }
}

// A level worker's node restarted by an unwind aimed at it (its own stop, turned into the
// unwind by the run-control poll before its first move) looks the register up again on the
// restart, also without the register switch: with the no-mate filed meanwhile it answers
// without taking another move from the level's shared list; without a verdict it goes on
// with the list where it stood.
TEST(FindForcedMateNode, RestartAfterUnwindLooksTheRegisterUpAgain) {
  for (bool filed : {true, false}) {
    auto root = searchtest::MakeRoot("7k/8/8/8/8/8/8/KN5N w - - 0 1", 6);
    searchtest::SizeRegister(root.get());
    TChessboard* p = &root->board;
    TSolverWorkArea* wa = p->m_pWorkArea;
    HeuristicPass(p, 3);
    if (filed) ffm::StoreNoMateUnderHeuristics(p, p->m_shPliesLeft);
    TSharedMoveList shared;
    shared.m_nCount = static_cast<uint8_t>(solvers::WhiteMovesOrEvasions(p, shared.m_aMoves));
    ASSERT_GT(shared.m_nCount, 3);
    wa->m_pResumeList = &shared;
    wa->m_nResumeMode = 3;
    TSolveControlState* control = SolveControlStateOf(&root->problem);
    control->ResetForRun();
    control->RaiseControlState(ControlStopRequested, wa->m_shWorkerNumber);
    wa->m_nStopReason = 2;
    wa->m_shUnwindTarget = static_cast<int16_t>(p->m_shPliesLeft);
    wa->m_nUnwindCode = 0;
    EXPECT_EQ(ffm::DispatchEntry(TFfmParams{3, 255, 0, 0, 0, 9})(p, 6), 0) << filed;
    EXPECT_EQ(control->State(), ControlRunning) << filed;
    EXPECT_EQ(wa->m_shUnwindTarget, -1) << filed;
    EXPECT_EQ(shared.m_nNext, filed ? 1 : shared.m_nCount) << filed;
  }
}

// The heuristics fallback of the root-worker entries: two plies after White took Black's queen,
// with the fallback on, the stage-2 node (no probes, start 0x7fff) answers as the oracle does,
// also with 3 plies left (mate in one or two only); with the fallback off, or after the capture
// of a rook, nothing is searched.
TEST(FindForcedMateNode, HeuristicsFallbackAfterTheQueenCapture) {
  struct TRow {
    const char* fen;
    int moves;
    uint8_t fallback;
    bool searched;
  } rows[] = {
      {"k7/8/1K6/8/8/8/q7/R7 w - - 0 1", 4, 1, true},
      {"k7/8/1K6/8/8/8/q7/R7 w - - 0 1", 3, 1, true},
      {"k7/8/1K6/8/8/8/q7/R7 w - - 0 1", 4, 0, false},
      {"k7/8/1K6/8/8/8/r7/R7 w - - 0 1", 4, 1, false},
  };
  for (const TRow& row : rows) {
    auto root = searchtest::MakeRoot(row.fen, row.moves);
    searchtest::SizeRegister(root.get());
    TChessboard* p = searchtest::PlayLine(&root->board, {"a1a2", "a8b8"}, true);
    p->m_pWorkArea->m_bHeurFallback = row.fallback;
    const bool oracle = oracle::WhiteMates(p, p->m_shPliesLeft);
    ASSERT_TRUE(oracle) << row.fen;
    EXPECT_EQ(TryHeuristicsFallback(p), row.searched ? 1 : 0) << row.fen << " #" << row.moves;
  }
}

// The sorter's stage-3 member: exhaustive without SH_FINDFORCEDMATE (the oracle's answer); on
// its first pass it searches a position the register has filed as a no-mate under its words
// (the register's stage-3 instance answers from the entry), stores the mate it finds, and
// files no no-mate of its own.
TEST(FindForcedMateNode, SorterMemberSearchesFirstAndStoresOnlyMates) {
  for (const std::string& fen : SparseFens(40, 111, 7)) {
    auto root = searchtest::MakeRoot(fen, 3);
    EXPECT_EQ(FindForcedMateNodeForSorterStage3(&root->board, 3), oracle::WhiteMates(&root->board, 5)) << fen;
  }

  const char* mating = "k7/8/1K6/8/8/8/8/6Q1 w - - 0 1";
  for (bool sorter : {true, false}) {
    auto root = searchtest::MakeRoot(mating, 6);
    searchtest::SizeRegister(root.get());
    TChessboard* p = &root->board;
    HeuristicPass(p, 3);
    ffm::StoreNoMateUnderHeuristics(p, p->m_shPliesLeft);  // a verdict only the look-up reads
    const uint8_t result = sorter ? FindForcedMateNodeForSorterStage3(p, 6) : StageNode(3)(p, 6);
    EXPECT_EQ(result, sorter ? 1 : 0);
    if (sorter) EXPECT_EQ(root->problem.m_TempRegister.Find(p->m_shPliesLeft, p, 0, 0), 1);
  }

  auto none = searchtest::MakeRoot("7k/8/8/8/8/8/8/KN5N w - - 0 1", 6);
  searchtest::SizeRegister(none.get());
  TChessboard* q = &none->board;
  HeuristicPass(q, 3);
  EXPECT_EQ(FindForcedMateNodeForSorterStage3(q, 6), 0);
  EXPECT_EQ(none->problem.m_TempRegister.Find(q->m_shPliesLeft, q, q->m_nHeur, q->m_nHeurParams), RegisterUndetermined);
}

// White's queen move caps the start of the node's recursion at 4 (a mate within 7 more
// plies): a mate whose queen key needs five more moves is not found by the capping instance,
// one within four is. The heuristic pass of stage 0 (checks only) keeps the trees small.
TEST(FindForcedMateNode, QueenMoveCapsTheRecursionStartAtFour) {
  struct TRow {
    const char* fen;
    int moves;
    uint8_t capped, uncapped;
  } rows[] = {
      {"8/8/3Q2K1/8/8/8/6k1/8 w - - 0 1", 6, 0, 1},
      {"8/6N1/3K4/8/2Qq4/8/8/k7 w - - 0 1", 6, 0, 1},
      {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 6, 1, 1},  // Qb8 mates at once
  };
  for (const TRow& row : rows) {
    for (uint8_t cap : {uint8_t{1}, uint8_t{0}}) {
      auto root = searchtest::MakeRoot(row.fen, row.moves);
      searchtest::SizeRegister(root.get());
      HeuristicPass(&root->board, 0);
      const uint8_t result = ffm::DispatchEntry(TFfmParams{0, 255, 0, 1, cap, 9})(&root->board, RootEntryStart);
      EXPECT_EQ(result, cap ? row.capped : row.uncapped) << row.fen << " cap " << int(cap);
    }
  }
}

// An ancestor found decided in the register ends the node: 120 plies above it the unwind to
// the ancestor is thrown at once; 122 plies above, the node asks for its own stop with the
// target recorded and answers 0, and the stop passes the unwind on from a nearer node.
TEST(FindForcedMateNode, AncestorAnswerUnwindsOrRaisesAStop) {
  for (int distance : {120, 122}) {
    auto root = searchtest::MakeRoot("7k/6pp/8/8/8/8/PP6/KN6 w - - 0 1", 80);
    searchtest::SizeRegister(root.get());
    TSolverWorkArea* wa = root->board.m_pWorkArea;
    const uint16_t r = 15, q = static_cast<uint16_t>(r + distance), top = static_cast<uint16_t>(q + 2);
    // A made-up line of the same board throughout; the register holds a mate of the
    // ancestor with q plies.
    TChessboard* parent = nullptr;
    TChessboard* ancestor = nullptr;
    for (int plies = top; plies >= r; --plies) {
      TChessboard* b = &wa->m_pBoardStack[plies + 1];
      *b = root->board;
      b->m_shPliesLeft = static_cast<uint16_t>(plies);
      b->m_shPliesAtRoot = top;
      b->m_pParent = parent;
      if (plies == q) ancestor = b;
      parent = b;
    }
    TChessboard* node = parent;
    ASSERT_TRUE(root->problem.m_TempRegister.InsertPosition(ancestor, q, true));
    TSolveControlState* control = SolveControlStateOf(&root->problem);
    control->ResetForRun();
    wa->m_tLastAncestorProbe = 0;
    if (distance <= MaxUnwindDistance) {
      try {
        StageNode(3)(node, RootEntryStart);
        ADD_FAILURE() << "no unwind";
      } catch (const TUnwindToPly& unwind) {
        EXPECT_EQ(unwind.m_shTarget, static_cast<int16_t>(q));
        EXPECT_EQ(unwind.m_nCode, 1);
      }
      EXPECT_EQ(control->State(), ControlRunning);
    } else {
      EXPECT_EQ(StageNode(3)(node, RootEntryStart), 0);
      EXPECT_EQ(control->State(), ControlStopRequested);
      EXPECT_EQ(control->Target(), wa->m_shWorkerNumber);
      EXPECT_EQ(wa->m_shUnwindTarget, static_cast<int16_t>(q));
      EXPECT_EQ(wa->m_nUnwindCode, 1);
      // A node within 120 plies of the target turns the stop into the unwind.
      TChessboard* nearer = &wa->m_pBoardStack[q - 118 + 1];
      EXPECT_THROW(RunControlPoll(nearer, nullptr, 0, nullptr), TUnwindToPly);
      EXPECT_EQ(control->State(), ControlRunning);
    }
    control->ResetForRun();
  }
}

namespace {

std::atomic<int> g_nLevelWorkers{0};

uint8_t CountingLevelEntry(const TLevelThreadContext& context) {
  ++g_nLevelWorkers;
  return FindForcedMateLevelDispatch(context);
}

}  // namespace

// Levels launched by the node itself, one and two levels deep: the keys of a solve with
// MultithreadingLevels 2 and 3 and four root threads equal those of one thread. The heuristic
// pass of stage 0 (checks only) keeps the trees small; every key found is a real key.
TEST(FindForcedMateDispatch, NodeLevelsGiveTheKeysOfOneThread) {
  struct TRow {
    const char* fen;
    int moves;
  } rows[] = {
      {"Q7/1N5k/8/8/8/3p4/2K5/8 w - - 0 1", 9},
  };
  for (const TRow& row : rows) {
    std::set<std::string> single;
    for (int levels : {1, 2, 3}) {
      auto root = searchtest::MakeRoot(row.fen, row.moves);
      searchtest::SizeRegister(root.get());
      root->problem.m_nLevels = static_cast<uint8_t>(levels);
      root->board.m_pWorkArea->m_nRootThreadCount = levels == 1 ? 1 : 4;
      TSolveControlState* control = SolveControlStateOf(&root->problem);
      control->ResetForRun();
      HeuristicPass(&root->board, 0);
      g_nLevelWorkers = 0;
      SetLevelNodeEntry(CountingLevelEntry);
      const std::set<std::string> keys = NodeKeys(&root->board, row.moves, [](TChessboard* g, uint16_t) {
        return StageNode(0)(g, RootEntryStart);
      });
      SetLevelNodeEntry(nullptr);
      EXPECT_EQ(control->State(), ControlRunning);
      if (levels == 1) {
        single = keys;
        EXPECT_FALSE(single.empty()) << row.fen;
        EXPECT_EQ(g_nLevelWorkers.load(), 0);
      } else {
        EXPECT_EQ(keys, single) << row.fen << " levels " << levels;
        EXPECT_GT(g_nLevelWorkers.load(), 0) << row.fen << " levels " << levels;
      }
    }
  }
}
