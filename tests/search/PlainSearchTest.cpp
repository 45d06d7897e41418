// The plain mate search with heuristics off: the white and black nodes on known problems,
// against a plain oracle; node edge cases, register filing and unwinds.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "problems/Heuristics.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/Unwind.h"
#include "problems/WorkArea.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;
using searchtest::OracleKeys;

namespace {

// The first moves after which the black node answers 1 (every reply mated).
std::set<std::string> EngineKeys(TChessboard* root) {
  std::set<std::string> keys;
  TMove list[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(root, list);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(root);
    TMove m = list[i];
    if (!MakeWhiteMove(child, &m)) continue;
    if (IsMateAtBlackNode(child) == 1) keys.insert(MoveToCoordinates(list[i]));
  }
  return keys;
}

struct KnownProblem {
  const char* name;
  const char* fen;
  int moves;
  bool mate;
  std::set<std::string> keys;  // the keys of the literature; empty: the oracle's
  bool oracle;                 // checked against the oracle (small trees only)
};

const KnownProblem kProblems[] = {
    {"back rank mate", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1, true, {"a1a8"}, true},
    {"back rank with luft", "6k1/5pp1/7p/8/8/8/8/R5K1 w - -", 1, false, {}, true},
    {"stalemating queen moves are no mate", "k7/8/1K6/8/8/8/8/6Q1 w - -", 1, true, {}, true},
    {"mate by castling or the rook", "4rkr1/4p1p1/8/8/8/8/8/4K2R w K -", 1, true, {"e1g1", "h1f1"}, true},
    {"Morphy, rook sacrifice", "kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2, true, {"a1a6"}, true},
    {"Morphy at one move", "kbK5/pp6/1P6/8/8/8/8/R7 w - -", 1, false, {}, true},
    {"Opera game finish", "4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k -", 2, true, {"b3b8"}, true},
    {"Legall's mate", "rn1qkbnr/ppp2p1p/3p2p1/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R w KQkq -", 2, true, {"c4f7"}, true},
    {"rook and king against king", "7k/8/5K2/8/8/8/8/R7 w - -", 3, true, {}, true},
    {"bare kings", "7k/8/5K2/8/8/8/8/8 w - -", 3, false, {}, true},
    {"Reti against Tartakower", "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq -", 3, true, {"d3d8"}, true},
    {"Reti at two moves", "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq -", 2, false, {}, true},
};

class KnownProblems : public ::testing::TestWithParam<KnownProblem> {};

TEST_P(KnownProblems, NodesFindExactlyTheKeysInBothPasses) {
  const KnownProblem& c = GetParam();
  std::set<std::string> expected = c.keys;
  if (c.oracle) {
    auto root = MakeRoot(c.fen, c.moves);
    const std::set<std::string> oracle = OracleKeys(&root->board, c.moves);
    if (expected.empty())
      expected = oracle;
    else
      EXPECT_EQ(oracle, expected) << c.name << ": the oracle disagrees with the literature";
  }
  ASSERT_EQ(!expected.empty(), c.mate) << c.name;
  for (uint8_t pass : {uint8_t{2}, uint8_t{1}}) {
    auto root = MakeRoot(c.fen, c.moves, pass);
    TChessboard* b = &root->board;
    const TChessboard before = *b;
    EXPECT_EQ(EngineKeys(b), expected) << c.name << " pass " << int(pass);
    const uint8_t r = FindMateAtDepth(b, 1);
    if (c.mate)
      EXPECT_EQ(r, 1) << c.name << " pass " << int(pass);
    else if (pass == 2)
      EXPECT_EQ(r, 0) << c.name;
    else
      EXPECT_NE(r, 1) << c.name;
    EXPECT_EQ(0, std::memcmp(before.m_aBoard, b->m_aBoard, 64)) << c.name;
    EXPECT_EQ(before.m_nHeur, b->m_nHeur);
  }
}

INSTANTIATE_TEST_SUITE_P(Search, KnownProblems, ::testing::ValuesIn(kProblems),
                         [](const ::testing::TestParamInfo<KnownProblem>& info) {
                           std::string s;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
                           return s;
                         });

// Positions reached from a root by the white and black nodes below it.
TEST(BlackNode, NoPliesLeftMateOrNot) {
  auto root = MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1);
  TChessboard* child = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(child, copymake::Move("a1a8")));
  EXPECT_EQ(child->m_shPliesLeft, 0);
  EXPECT_EQ(IsMateAtBlackNode(child), 1);
  child = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(child, copymake::Move("a1a7")));
  EXPECT_EQ(IsMateAtBlackNode(child), 0);
}

TEST(BlackNode, LoneWhiteUnitTakenEndsTheNode) {
  // White's queen stands next to the black king, unprotected: Black takes it.
  auto root = MakeRoot("7k/8/8/8/8/8/8/K5Q1 w - -", 2);
  TChessboard* child = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(child, copymake::Move("g1g7")));
  EXPECT_EQ(IsMateAtBlackNode(child), 0);
}

TEST(WhiteNode, OneColourPlayKeysTheRegisterWithAMarker) {
  auto root = MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 6);
  searchtest::SizeRegister(root.get());
  TChessboard* b = &root->board;
  b->m_nOneColourPlay = 2;
  const TChessboard before = *b;
  {
    TOneColourMarker marker(b);
    EXPECT_TRUE(marker.IsKeyUsable());
    EXPECT_EQ(b->m_aBoard[2], BB);  // a1 holds the rook: c1 is the first free square of 0, 2, 4, ...
  }
  EXPECT_EQ(0, std::memcmp(before.m_aBoard, b->m_aBoard, 64));
}

// The node files its verdicts in the register and takes them back at the next look-up.
TEST(WhiteNode, VerdictsRoundTripThroughTheRegister) {
  {
    auto root = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 4);  // a #2 searched as #4: 7 plies
    searchtest::SizeRegister(root.get());
    TAggregatedTemporaryChessboardRegister& reg = root->problem.m_TempRegister;
    EXPECT_EQ(FindMateAtDepth(&root->board, 1), 1);
    EXPECT_EQ(reg.Find(7, &root->board, 0, 0), RegisterMate);
    EXPECT_EQ(reg.Find(5, &root->board, 0, 0), RegisterUndetermined);
  }
  {
    auto root = MakeRoot("7k/8/8/8/8/8/8/K6B w - -", 4);  // mate is impossible
    searchtest::SizeRegister(root.get());
    TAggregatedTemporaryChessboardRegister& reg = root->problem.m_TempRegister;
    EXPECT_EQ(FindMateAtDepth(&root->board, 1), 0);
    EXPECT_EQ(reg.Find(7, &root->board, 0, 0), RegisterNoMate);
    EXPECT_EQ(reg.Find(9, &root->board, 0, 0), RegisterUndetermined);
  }
}

// With a root of ten or more plies the node answers from the register: a (false) stored mate
// within its plies, and a doubtful verdict only in the pass with heuristics.
TEST(WhiteNode, RegisterAnswersAreTaken) {
  for (uint8_t pass : {uint8_t{1}, uint8_t{2}}) {
    auto root = MakeRoot("7k/8/8/8/8/8/8/K6B w - -", 6, pass);
    searchtest::SizeRegister(root.get());
    TAggregatedTemporaryChessboardRegister& reg = root->problem.m_TempRegister;
    TChessboard* b = &root->board;
    reg.Insert(11, b, 0, 0);
    EXPECT_EQ(FindMateAtDepth(b, 1), pass == 1 ? 255 : 0) << int(pass);
  }
  auto root = MakeRoot("7k/8/8/8/8/8/8/K6B w - -", 6);
  searchtest::SizeRegister(root.get());
  TChessboard* b = &root->board;
  root->problem.m_TempRegister.InsertPosition(b, 11, true);
  EXPECT_EQ(FindMateAtDepth(b, 1), 1);
  EXPECT_EQ(FindMateAtDepth(b, 0), 0);  // without the look-up the search decides
  b->m_shPliesLeft = b->m_shPliesAtRoot = 9;
  EXPECT_EQ(FindMateAtDepth(b, 1), 0);  // a mate in 11 plies is no mate in 9
}

// The black node takes a child's register verdict: a doubtful one ends the node in the pass
// with heuristics and is ignored in the plain pass, which then searches.
TEST(BlackNode, ChildRegisterVerdicts) {
  for (uint8_t pass : {uint8_t{1}, uint8_t{2}}) {
    auto root = MakeRoot("k7/8/8/8/8/8/8/4K2R w - -", 6);
    searchtest::SizeRegister(root.get());
    TAggregatedTemporaryChessboardRegister& reg = root->problem.m_TempRegister;
    TChessboard* black = CopyToChildSlot(&root->board);
    ASSERT_TRUE(MakeWhiteMove(black, copymake::Move("e1d1")));
    black->m_shPliesLeft = 4;  // the children are searched as mates in two
    black->m_nPass = pass;
    TMove replies[LegalMoveCapacity];
    const int n = GeneratePseudoLegalMoves(black, replies);
    int filed = 0;
    for (int i = 0; i < n; ++i) {
      TChessboard after = *black;
      after.m_pParent = black;
      if (MakeBlackMove(&after, &replies[i], 0) == BlackMoveRefused) continue;
      reg.Insert(after.m_shPliesLeft, &after, 0, 0);
      ++filed;
    }
    ASSERT_GT(filed, 0);
    EXPECT_EQ(IsMateAtBlackNode(black), pass == 1 ? 255 : 0) << int(pass);
  }
}

// An unwind caught by the node whose plies it names restarts that node at its register
// look-up; one aimed higher passes through the nodes and leaves their state as it was.
int g_nProgressCalls = 0;
void RaiseUnwindToThirteen(TChessboard* position, void*) {
  if (g_nProgressCalls++ != 0) return;
  TSolverWorkArea* wa = position->m_pWorkArea;
  wa->m_shUnwindTarget = 13;
  wa->m_nUnwindCode = 1;
  RequestStopOfWorker(position, 2);
}

TEST(WhiteNode, UnwindRestartsTheNodeItNames) {
  auto root = MakeRoot("k7/8/8/8/8/8/8/4K2R w - -", 7);  // 13 plies
  searchtest::SizeRegister(root.get());
  TChessboard* b = &root->board;
  b->m_shPliesAtRoot = 21;  // deep in a longer line: the progress report comes at 9 plies
  root->problem.m_SolveControlState.ResetForRun();
  root->problem.m_TempRegister.InsertPosition(b, 13, true);
  g_nProgressCalls = 0;
  SetEngineProgressCallback(RaiseUnwindToThirteen);
  const uint8_t r = FindMateAtDepth(b, 0);  // no look-up at first: only the restart finds the entry
  SetEngineProgressCallback(nullptr);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g_nProgressCalls, 1);
  EXPECT_EQ(b->m_pWorkArea->m_nStopReason, 0);
  EXPECT_EQ(root->problem.m_SolveControlState.State(), ControlRunning);
}

TEST(BlackNode, UnwindPassesThroughAndTheRerunRestores) {
  auto root = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2);
  TChessboard* b = &root->board;
  TSolverWorkArea* wa = b->m_pWorkArea;
  root->problem.m_SolveControlState.ResetForRun();
  const uint8_t strict = wa->m_bEdgeStrict, reruns = wa->m_nKeepKingReruns;
  TChessboard* child = CopyToChildSlot(b);
  ASSERT_TRUE(MakeWhiteMove(child, copymake::Move("a1a6")));
  const uint32_t childHeur = child->m_nHeur, childParams = child->m_nHeurParams;
  wa->m_shUnwindTarget = 5;
  wa->m_nUnwindCode = 0;
  ASSERT_EQ(RequestStopOfWorker(b, 2), 1);
  try {
    RerunBlackNodeWithKeepKingOnTheEdge(child);
    FAIL() << "no unwind";
  } catch (const TUnwindToPly& unwind) {
    EXPECT_EQ(unwind.m_shTarget, 5);
    EXPECT_EQ(unwind.m_nCode, 0);
  }
  EXPECT_EQ(child->m_nHeur, childHeur);
  EXPECT_EQ(child->m_nHeurParams, childParams);
  EXPECT_EQ(wa->m_bEdgeStrict, strict);
  EXPECT_EQ(wa->m_nKeepKingReruns, reruns);
  EXPECT_EQ(root->problem.m_SolveControlState.State(), ControlRunning);
}

TEST(BlackNode, EdgeRerunRestoresTheHeuristics) {
  auto root = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2);
  TChessboard* child = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(child, copymake::Move("a1a6")));
  TSolverWorkArea* wa = child->m_pWorkArea;
  EXPECT_EQ(RerunBlackNodeWithKeepKingOnTheEdge(child), 1);
  EXPECT_EQ(child->m_nHeur, 0u);
  EXPECT_EQ(wa->m_bEdgeStrict, 0);
  EXPECT_EQ(wa->m_nKeepKingReruns, 0);
  child = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(child, copymake::Move("a1a7")));
  EXPECT_EQ(RerunBlackNodeWithKeepKingOnTheEdge(child), 0);
  EXPECT_EQ(child->m_nHeur, 0u);
}

TEST(WhiteNode, StopForEveryWorkerEndsWithNoMate) {
  auto root = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2);
  root->problem.m_SolveControlState.ResetForRun();
  root->problem.m_SolveControlState.RequestStopAll();
  EXPECT_EQ(FindMateAtDepth(&root->board, 1), 0);
  // A stop aimed at another worker is ignored.
  root->problem.m_SolveControlState.ResetForRun();
  root->problem.m_SolveControlState.RaiseControlState(ControlStopRequested, 7);
  EXPECT_EQ(FindMateAtDepth(&root->board, 1), 1);
}

// Repetitions: in a pass with heuristics in force a repeated position is skipped; in a plain
// pass below 14 plies it is searched.
TEST(WhiteNode, RepetitionOfTheRootIsRecognised) {
  auto root = MakeRoot("k7/8/8/8/8/8/8/K5NR w - -", 3);
  TChessboard* p = &root->board;
  const char* line[] = {"g1f3", "a8b8", "f3g1", "b8a8"};
  for (const char* m : line) {
    TChessboard* child = CopyToChildSlot(p);
    if (p->WhiteToMove())
      ASSERT_TRUE(MakeWhiteMove(child, copymake::Move(m))) << m;
    else
      ASSERT_EQ(MakeBlackMove(child, copymake::Move(m), 0), BlackMoveMade) << m;
    p = child;
  }
  EXPECT_EQ(FindRepeatedPosition(p, 5), &root->board);
  EXPECT_EQ(FindRepeatedPosition(p, 4), nullptr);  // the root has more plies than allowed
  EXPECT_EQ(FindRepeatedPosition(p->m_pParent, 5), nullptr);
}

}  // namespace
