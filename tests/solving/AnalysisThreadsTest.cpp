// Analyses of reached positions: Black's defence, the aux-mate depth loop and its texts, the
// analysis requests and settings text.
#include <gtest/gtest.h>

#include <set>

#include "board/Evasions.h"
#include "board/Move.h"
#include "search/moves/MakeMove.h"
#include "solving/AnalysisRequests.h"
#include "solving/AnalysisThreads.h"
#include "solving/RunningProblems.h"
#include "solving/SolutionText.h"
#include "solving/SolvingFixtures.h"

using namespace solvingfixtures;

namespace {

TMove M(const char* from, const char* to) {
  return MakeMove(uint8_t(SquareOf(from[0] - 'a', from[1] - '1')), uint8_t(SquareOf(to[0] - 'a', to[1] - '1')));
}

// The position after White's move from a problem's start position (Black to move).
TChessboard* After(TChessProblem* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p->GetStartPosition());
  TMove m = move;
  EXPECT_TRUE(MakeWhiteMoveRulesOnly(child, &m));
  return child;
}

TEST(BlackDefenceTest, TheOnlyReplyTheBestDefenceAndTheRefutation) {
  auto only = FromLine("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2);
  TChessboard* position = After(only.get(), M("h1", "h7"));
  TBlackDefenceResult r = FindBlackDefences(only.get(), position, true);
  EXPECT_EQ(r.m_strText, "The only reply: Ka8-b8");
  r = FindBlackDefences(only.get(), position, false);
  EXPECT_EQ(r.m_strText, "The only reply (not a defence against mate) : Ka8-b8");
  EXPECT_TRUE(r.m_bMate);

  auto key = FromLine("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2);
  position = After(key.get(), M("a1", "a6"));
  r = FindBlackDefences(key.get(), position, true);
  EXPECT_TRUE(r.m_bMate);
  EXPECT_EQ(r.m_strText,
            "Not found any defence against mate. The best looks: b7:a6\n"
            "Equivalent moves: Bb8-c7, Bb8-d6, Bb8-e5, Bb8-f4, Bb8-g3, Bb8-h2");
  EXPECT_EQ(BestDefences().size(), 7u);

  // A try: 1. Ra1-a5 is refuted.
  position = After(key.get(), M("a1", "a5"));
  r = FindBlackDefences(key.get(), position, true);
  EXPECT_FALSE(r.m_bMate);
  EXPECT_EQ(r.m_strText.rfind("Mate in the requested stipulation was refuted with: ", 0), 0u) << r.m_strText;
  ASSERT_EQ(r.m_Moves.size(), 1u);
  // The refutation is real: White does not mate after it.
  TChessboard* refuted = CopyToChildSlot(position);
  TMove m = r.m_Moves[0];
  ASSERT_NE(MakeBlackMove(refuted, &m, 0), BlackMoveRefused);
  EXPECT_FALSE(WhiteMatesWithin(refuted, 1));
}

TEST(AuxMateTest, TheDepthLoopFindsTheShortestMatesFirst) {
  auto p = FromLine("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2);
  p->m_SolveControlState.ResetForRun();
  TChessboard* start = p->GetStartPosition();
  TAuxMateResult single = RunAuxMateAnalysis(p.get(), start, false);
  ASSERT_EQ(single.m_Moves.size(), 1u);
  EXPECT_EQ(MoveToCoordinates(single.m_Moves[0]), "h1h8");
  EXPECT_EQ(single.m_strText.rfind("Rh1-h8x (", 0), 0u) << single.m_strText;
  EXPECT_EQ(start->m_shPliesLeft, 3);  // the position is left as it was

  p->m_SolveControlState.ResetForRun();
  TAuxMateResult all = RunAuxMateAnalysis(p.get(), start, true);
  ASSERT_GE(all.m_Moves.size(), 2u);
  EXPECT_EQ(MoveToCoordinates(all.m_Moves[0]), "h1h8");  // ordered by depth
  EXPECT_EQ(all.m_strText.rfind("Rh1-h8x (#1)  | ", 0), 0u) << all.m_strText;
  // The first moves are exactly the moves that mate in one or two, by the defence search.
  std::set<std::string> expected, got;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(start, moves);
  for (uint8_t i = 0; i < n; ++i) {
    if (MoveCheckKind(start, moves[i]) == 3) {
      expected.insert(MoveToCoordinates(moves[i]));
      continue;
    }
    TChessboard* child = CopyToChildSlot(start);
    TMove m = moves[i];
    if (MakeWhiteMoveRulesOnly(child, &m) && FindBlackDefences(p.get(), child, false).m_bMate)
      expected.insert(MoveToCoordinates(moves[i]));
  }
  for (const TMove& m : all.m_Moves) got.insert(MoveToCoordinates(m));
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(all.m_bFound);

  auto none = FromLine("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2);
  none->m_SolveControlState.ResetForRun();
  TAuxMateResult empty = RunAuxMateAnalysis(none.get(), none->GetStartPosition(), true);
  EXPECT_FALSE(empty.m_bFound);
  EXPECT_EQ(empty.m_strText, "No solution found");
}

TEST(AuxMateTest, DepthGroupTexts) {
  EXPECT_EQ(StripMoveSuffix("Qh5+"), "Qh5");
  EXPECT_EQ(StripMoveSuffix("Rh8x model mate"), "Rh8");
  EXPECT_EQ(StripMoveSuffix("e8=Q"), "e8");
  EXPECT_EQ(StripMoveSuffix("Nc3"), "Nc3");
  EXPECT_EQ(CountLongDepths({1, 3, 5, 7, 9, 11}), 2);
  TDepthTextMap map{{1, {"Rh8x"}}, {3, {"Ra1", "Rb1"}}, {5, {"Kc2"}}};
  EXPECT_EQ(FormatDepthGroupsText(map, 0), "Rh8x (#1)  | Ra1, Rb1 (#2)  | Kc2");
  EXPECT_EQ(FormatDepthGroupsText(map, 1), "Rh8x | Ra1, Rb1 | Kc2");
  // A mate found at a shorter depth leaves the longer group.
  RemoveMoveTextFromDepth(map, "Rb1+", 3);
  EXPECT_EQ(map[3], std::vector<std::string>{"Ra1"});
  TMoveDepthMap depths{{M("a1", "a2"), 5}, {M("h1", "h8"), 1}, {M("b1", "b2"), 5}};
  TMoveVector first;
  first.m_bUnique = true;
  RebuildFirstMovesByDepth(first, depths);
  ASSERT_EQ(first.m_vecMoves.size(), 3u);
  EXPECT_EQ(MoveToCoordinates(first.m_vecMoves[0]), "h1h8");
  EXPECT_EQ(MoveToCoordinates(first.m_vecMoves[1]), "a1a2");

  auto p = FromLine("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2);
  TChessboard* start = p->GetStartPosition();
  EXPECT_EQ(MoveCheckKind(start, M("h1", "h8")), 3);
  EXPECT_EQ(MoveCheckKind(start, M("h1", "a1")), 1);
  EXPECT_EQ(MoveCheckKind(start, M("h1", "h2")), 0);
}

TEST(AnalysisRequestsTest, RequestsNeedARunningProblemAndTheSettingsTextNamesTheRun) {
  auto p = FromLine("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, 701);
  SetCurrentProblem(p.get());
  EXPECT_FALSE(SkipAnalysedMoves(599, -1, 0, 1));
  EXPECT_FALSE(RequestCopyMovesMade(599, -1));
  SetProblemRunning(true, 701);
  p->m_SolveControlState.ResetForRun();
  // "Skip to..." with the choice cancelled places nothing.
  EXPECT_TRUE(SkipAnalysedMoves(599, -1, 0, -1));
  EXPECT_EQ(p->m_SolveControlState.State(), ControlRunning);
  EXPECT_TRUE(SkipAnalysedMoves(599, 3, 1, 1));
  EXPECT_EQ(p->m_SolveControlState.State(), ControlCopyMovesRequested);
  EXPECT_EQ(p->m_SolveControlState.Target(), 3);
  SetProblemRunning(false, 701);
  SetCurrentProblem(nullptr);

  p->m_nSolveMode = SolveAll;
  p->m_nOptions |= OPT_StopOnDual;
  p->m_nThreads = 8;
  p->m_nPositionThreads = 8;
  p->m_nLevels = 2;
  p->m_nSchedulerLevels = 0;
  p->m_bQuickModeOff = 1;
  p->m_sHeuristicsOnStart.clear();
  EXPECT_EQ(AnalysisSettingsText(p.get()),
            "* Search for no more than 2 solutions\n"
            "* Safe mode is on (implicit quick mode heuristics is off)\n"
            "* Default depth of search for short mate (typically #7, sometimes #6 or #8)\n"
            "* Threads = 8\n"
            "* Multithreading levels = 2\n"
            "* Effective number of main threads = 64\n"
            "* Scheduler is off\n"
            "* Initial set of heuristics: none");
  p->m_bBruteForceOn = 1;
  EXPECT_NE(AnalysisSettingsText(p.get()).find("* Effective number of main threads = 16\n"), std::string::npos);
}

}  // namespace
