#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "TestSquares.h"

namespace {


// Answers questions from a script and records what was asked.
class ScriptedUi final : public platform::UiHook {
 public:
  explicit ScriptedUi(platform::Answer answer) : m_answer(answer) { m_previous = platform::SetUiHook(this); }
  ~ScriptedUi() override { platform::SetUiHook(m_previous); }
  void ShowMessage(const std::string&, const std::string&, platform::MessageKind) override {}
  platform::Answer Ask(const std::string& text, const std::string& caption, bool, platform::Answer) override {
    m_questions.push_back(caption + "|" + text);
    return m_answer;
  }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }

  std::vector<std::string> m_questions;

 private:
  platform::Answer m_answer;
  platform::UiHook* m_previous = nullptr;
};

class ProblemTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::OverridePhysicalCoreCount(0); }

  // A problem as the file loader makes it: on the shared scratch board with its own squares.
  static std::unique_ptr<TChessProblem> FileProblem(const char* fen) {
    auto problem = std::make_unique<TChessProblem>(SharedScratchBoard());
    TChessboard board{};
    InitChessboard(&board, false);
    EXPECT_TRUE(ParseFen(&board, fen, nullptr, nullptr, true));
    std::memcpy(problem->m_aStoredBoard, board.m_aBoard, 64);
    return problem;
  }
};

TEST_F(ProblemTest, NewProblemBuildsItsOwnPosition) {
  struct Case {
    unsigned cores;
    uint8_t threads;
    uint8_t mode;
  } cases[] = {{1, 1, 1}, {4, 4, 5}, {300, 255, 5}};
  for (const Case& c : cases) {
    platform::OverridePhysicalCoreCount(c.cores);
    TChessProblem problem;
    EXPECT_EQ(problem.m_nThreads, c.threads) << c.cores;
    EXPECT_EQ(problem.m_nPositionThreads, c.threads);
    EXPECT_EQ(problem.m_nSolveMode, c.mode);
    TChessboard* start = problem.m_pStart;
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(IsSharedScratchBoard(start));
    EXPECT_EQ(problem.m_pCurrent, start);
    EXPECT_EQ(start->m_pProblem, &problem);
    ASSERT_NE(start->m_pWorkArea, nullptr);
    EXPECT_EQ(start->m_pWorkArea->m_pRootPosition, start);
    EXPECT_EQ(start->m_pParent, nullptr);
    EXPECT_EQ(start->WhiteKingSquare(), NoSquare);
    for (PieceCode sq : start->m_aBoard) EXPECT_EQ(sq, Empty);
  }
}

TEST_F(ProblemTest, DefaultsAndSharedNames) {
  const uint16_t savedDetails = g_shSolutionDetailsMoves;
  const uint8_t savedQuick = g_bQuickMode;
  g_shSolutionDetailsMoves = 17;
  g_bQuickMode = 0;
  TChessProblem problem;
  g_shSolutionDetailsMoves = savedDetails;
  g_bQuickMode = savedQuick;

  EXPECT_EQ(problem.m_nKind, ProblemDirectMate);
  EXPECT_EQ(problem.m_shPlies, 3);
  EXPECT_EQ(problem.m_shPlies2, 3);
  EXPECT_EQ(problem.m_nThreadsOption, -1);
  EXPECT_EQ(problem.m_shSchedulerLevelsOption, -1);
  EXPECT_EQ(problem.m_shLichessLevelsOption, -1);
  EXPECT_EQ(problem.m_nGlobRegMbOption, -1);
  EXPECT_EQ(problem.m_nKeyLineFile, 255);
  EXPECT_EQ(problem.m_SolveControlState.Target(), -1);
  EXPECT_EQ(problem.m_nControlTargetFlag, 1);
  EXPECT_EQ(problem.m_nThreadPriority, -1);
  EXPECT_EQ(problem.m_shGuiCheckCount, 1);
  EXPECT_EQ(problem.m_shSolutionDetailsMoves, 17);
  EXPECT_EQ(problem.m_bQuickModeOff, 1);
  EXPECT_EQ(problem.m_nSchedulerLevels, g_shSchedulerLevels);
  ASSERT_NE(problem.m_pFirstMoveMap, nullptr);
  EXPECT_TRUE(problem.m_pFirstMoveMap->empty());

  problem.SetStipulationMoves(4);
  EXPECT_EQ(problem.m_shPlies, 7);
  EXPECT_EQ(problem.m_shPlies2, 7);
}

TEST_F(ProblemTest, FileProblemsShareTheScratchBoard) {
  const char* first = "4k3/8/8/8/8/8/8/R3K3";
  const char* second = "7k/8/8/8/8/8/8/K5Q1";
  auto p1 = FileProblem(first);
  auto p2 = FileProblem(second);
  p2->SetStipulationMoves(3);
  ASSERT_EQ(p1->m_pStart, SharedScratchBoard());

  TChessboard* s1 = p1->GetStartPosition();
  EXPECT_EQ(GetFen(s1, true), first);
  EXPECT_EQ(s1->m_pProblem, p1.get());
  EXPECT_EQ(s1->WhiteKingSquare(), Sq("e1"));

  TChessboard* s2 = p2->GetStartPosition();
  EXPECT_EQ(s2, s1);
  EXPECT_EQ(GetFen(s2, true), second);
  EXPECT_EQ(s2->m_shPliesLeft, 5);
  EXPECT_EQ(s2->WhiteKingSquare(), Sq("a1"));

  // A problem never shown still answers with its own squares after another used the board.
  EXPECT_EQ(GetFen(p1->GetCurrentPosition(), true), first);
  EXPECT_EQ(GetFen(p1->GetStartPosition(), true), first);
  EXPECT_EQ(GetFen(p2->GetCurrentPosition(), true), second);

  // Destroying the problem the board shows leaves no pointer to it behind.
  p2.reset();
  EXPECT_EQ(SharedScratchBoard()->m_pProblem, nullptr);
}

TEST_F(ProblemTest, MaterialisePosition) {
  platform::OverridePhysicalCoreCount(6);
  const char* fen = "4k3/8/8/8/8/8/8/R3K3";
  auto problem = FileProblem(fen);
  problem->SetStipulationMoves(2);
  g_pDisplayedBoard = SharedScratchBoard();

  ASSERT_TRUE(problem->MaterialisePosition());
  TChessboard* own = problem->m_pStart;
  EXPECT_FALSE(IsSharedScratchBoard(own));
  EXPECT_EQ(problem->m_pCurrent, own);
  EXPECT_EQ(g_pDisplayedBoard, own);
  EXPECT_EQ(own->m_pProblem, problem.get());
  EXPECT_EQ(own->m_shPliesLeft, 3);
  EXPECT_EQ(own->m_shPliesAtRoot, 3);
  EXPECT_EQ(GetFen(own, true), fen);
  EXPECT_EQ(own->WhiteKingSquare(), Sq("e1"));
  EXPECT_EQ(problem->m_nThreads, 6);
  EXPECT_EQ(problem->m_nSolveMode, 5);

  EXPECT_FALSE(problem->MaterialisePosition());
  EXPECT_EQ(problem->m_pStart, own);
  g_pDisplayedBoard = nullptr;
}

TEST_F(ProblemTest, ResetForSolvingModes) {
  struct Case {
    unsigned cores;
    uint32_t options;
    uint8_t requestedThreads;
    uint8_t mode;
  } cases[] = {
      {1, OPT_AllSolutions, 0, 2}, {4, OPT_AllSolutions, 0, 6}, {1, 0, 0, 1},
      {4, 0, 0, 5},                {1, 0, 2, 5},                {1, OPT_AllSolutions, 3, 6},
  };
  for (const Case& c : cases) {
    platform::OverridePhysicalCoreCount(c.cores);
    TChessProblem problem;
    problem.m_nOptions = c.options;
    problem.m_nRequestedThreads = c.requestedThreads;
    EXPECT_EQ(problem.ResetForSolving(0), problem.m_pStart);
    EXPECT_EQ(problem.m_nSolveMode, c.mode) << c.cores << " cores, options " << c.options;
  }

  // A mode marked to be kept survives one preparation without the mark.
  platform::OverridePhysicalCoreCount(1);
  TChessProblem kept;
  kept.m_nSolveMode = SolveKeepModeBit | SolveAll;
  kept.ResetForSolving(0);
  EXPECT_EQ(kept.m_nSolveMode, SolveAll);
  kept.ResetForSolving(0);
  EXPECT_EQ(kept.m_nSolveMode, SolveSingle);
}

TEST_F(ProblemTest, ResetForSolvingThreadsLevelsAndScheduler) {
  platform::OverridePhysicalCoreCount(8);
  {
    TChessProblem problem;  // SCHEDULERLEVELS 0 from the file
    problem.m_shSchedulerLevelsOption = 0;
    problem.m_bCustomScheduler = 1;
    problem.ResetForSolving(0);
    EXPECT_EQ(problem.m_nSchedulerLevels, 0);
    EXPECT_EQ(problem.m_bCustomScheduler, 0);
    EXPECT_EQ(problem.m_nThreads, 8);
  }
  {
    TChessProblem problem;  // a forced thread count and THREADS n^m levels
    problem.m_nLevelsOption = 3;
    problem.m_nRequestedMode = SolveSingle;
    problem.ResetForSolving(2);
    EXPECT_EQ(problem.m_nThreads, 2);
    EXPECT_EQ(problem.m_nSolveMode, SolveThreadedBit | SolveSingle);
    EXPECT_EQ(problem.m_nLevels, 3);
  }
  {
    TChessProblem problem;  // the THREADS option wins over everything
    problem.m_nThreadsOption = 3;
    problem.ResetForSolving(7);
    EXPECT_EQ(problem.m_nThreads, 3);
  }
  {
    TChessProblem problem;  // pinned run settings
    TSolvingRunSettings pinned{0, 0, 5, 2, 16, 0, 0};
    problem.m_pRunSettings = &pinned;
    problem.m_bCustomScheduler = 0;
    problem.ResetForSolving(3);
    EXPECT_EQ(problem.m_nSchedulerLevels, 2);
    EXPECT_EQ(problem.m_bCustomScheduler, 1);
    EXPECT_EQ(problem.m_nThreads, 8);  // half the pinned count
    EXPECT_EQ(problem.m_nLevels, 5);
    pinned.m_nThreads = 4096;
    problem.ResetForSolving(0);
    EXPECT_EQ(problem.m_nThreads, 255);
  }
  {
    TChessProblem problem;  // per-run state is emptied, the root guard mark cleared
    problem.m_RememberedPositions[TBoardBytes{}] = 3;
    problem.m_SearchedPositions[1][TBoardBytes{}] = 10;
    problem.m_PrintedBoards.insert(TBoardBytes{});
    problem.m_pFirstMoveMap->emplace(MakeMove(Sq("e2"), Sq("e4")), TFirstMovePosition{});
    problem.m_pStart->m_pWorkArea->m_bRootGuardsComputed = 1;
    problem.ResetForSolving(0);
    EXPECT_TRUE(problem.m_RememberedPositions.empty());
    EXPECT_TRUE(problem.m_SearchedPositions.empty());
    EXPECT_TRUE(problem.m_PrintedBoards.empty());
    EXPECT_TRUE(problem.m_pFirstMoveMap->empty());
    EXPECT_EQ(problem.m_pStart->m_pWorkArea->m_bRootGuardsComputed, 0);
  }
}

TEST_F(ProblemTest, MaterialWarning) {
  struct Case {
    const char* fen;
    bool warns;
  } cases[] = {
      {"QQQQQQQQ/8/8/8/8/8/PP6/k6K", true},       // 8 queens and 2 pawns
      {"QQQQQQQQ/8/8/8/8/8/P7/k6K", false},       // 9 in total
      {"qqqqqqqq/pp6/8/8/8/8/8/K6k", true},       // the same for Black
      {"RRRRRRRk/8/8/8/8/8/PPPPPPPP/RRRRRRRK", false},  // rooks do not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    TChessProblem problem;
    ASSERT_TRUE(ParseFen(problem.m_pStart, c.fen, nullptr, nullptr, true));
    {
      ScriptedUi ui(platform::Answer::No);
      int owner = 0;
      EXPECT_EQ(problem.CheckMaterialWarning(&owner), !c.warns);
      ASSERT_EQ(ui.m_questions.size(), c.warns ? 1u : 0u);
      if (c.warns) {
        EXPECT_EQ(ui.m_questions[0].rfind("Question|Note: There are more than 9 queens and pawns", 0), 0u);
        EXPECT_NE(ui.m_questions[0].find(".\nDo you want to continue anyway?"), std::string::npos);
      }
    }
    {
      ScriptedUi ui(platform::Answer::Yes);
      int owner = 0;
      EXPECT_TRUE(problem.CheckMaterialWarning(&owner));
    }
    // Without an owner window the text is printed and the run goes on.
    ScriptedUi ui(platform::Answer::No);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(problem.CheckMaterialWarning(nullptr));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ui.m_questions.empty());
    EXPECT_EQ(out.find("Note: There are more than 9") != std::string::npos, c.warns);
  }
}

TEST_F(ProblemTest, WorkingCopy) {
  platform::OverridePhysicalCoreCount(4);
  auto source = std::make_unique<TChessProblem>();
  ASSERT_TRUE(ParseFen(source->m_pStart, "4k3/8/8/8/8/8/8/R3K3", nullptr, nullptr, false));
  source->SetStipulationMoves(3);
  source->m_pStart->m_shPliesLeft = source->m_pStart->m_shPliesAtRoot = 5;
  source->m_nId = 42;
  source->m_nOptions = OPT_AllSolutions | OPT_NoMirror;
  source->m_wsDescription = "not copied";
  source->m_Variants["Main variant"] = TVariant{};
  source->m_Tags.insert("tag");
  source->m_Solutions.push_back(MakeMove(Sq("a1"), Sq("a8")));
  source->m_nSchedulerLevels = 4;
  source->m_nMovedSquares = 1;
  source->m_aMovedSquares[0] = Sq("a1");
  source->m_pFirstMoveMap->emplace(MakeMove(Sq("a1"), Sq("a7")), TFirstMovePosition{});
  source->m_SolveControlState.m_nControlState = ControlPaused;
  source->m_SolveControlState.m_shControlTarget = 2;

  {
    TChessProblem copy(*source);
    EXPECT_EQ(copy.m_nId, 42);
    EXPECT_EQ(copy.m_shPlies, 5);
    EXPECT_EQ(copy.m_shPlies2, 5);
    EXPECT_EQ(copy.m_nOptions, source->m_nOptions);
    EXPECT_TRUE(copy.m_wsDescription.empty());
    EXPECT_TRUE(copy.m_Variants.empty());
    EXPECT_EQ(copy.m_Tags, source->m_Tags);
    EXPECT_EQ(copy.m_Solutions.size(), 1u);
    EXPECT_EQ(copy.m_shSchedulerLevelsOption, 4);
    EXPECT_TRUE(copy.IsSquareMovedBeforeRoot(Sq("a1")));
    EXPECT_EQ(copy.m_SolveControlState.State(), ControlPaused);
    EXPECT_EQ(copy.m_SolveControlState.Target(), 2);
    ASSERT_NE(copy.m_pFirstMoveMap, nullptr);
    EXPECT_NE(copy.m_pFirstMoveMap, source->m_pFirstMoveMap);
    EXPECT_EQ(copy.m_pFirstMoveMap->size(), 1u);

    TChessboard* start = copy.m_pStart;
    ASSERT_NE(start, nullptr);
    EXPECT_NE(start, source->m_pStart);
    EXPECT_EQ(copy.m_pCurrent, start);
    EXPECT_EQ(start->m_pProblem, &copy);
    EXPECT_EQ(start->m_pParent, nullptr);
    EXPECT_EQ(start->m_pWorkArea, source->m_pStart->m_pWorkArea);
    EXPECT_EQ(GetFen(start, true), "4k3/8/8/8/8/8/8/R3K3");
  }
  // The copy shared the work area and must have left it alone.
  ASSERT_NE(source->m_pStart->m_pWorkArea, nullptr);
  EXPECT_NE(source->m_pStart->m_pWorkArea->m_pBoardStack, nullptr);
  EXPECT_EQ(source->m_pStart->m_pProblem, source.get());
  source.reset();
}

TEST_F(ProblemTest, WorkingCopyOfAFileProblemTakesItsStoredSquares) {
  auto shown = FileProblem("7k/8/8/8/8/8/8/K5Q1");
  auto other = FileProblem("4k3/8/8/8/8/8/8/R3K3");
  other->GetStartPosition();  // the scratch board now shows the other problem
  TChessProblem copy(*shown);
  EXPECT_FALSE(IsSharedScratchBoard(copy.m_pStart));
  EXPECT_EQ(GetFen(copy.m_pStart, true), "7k/8/8/8/8/8/8/K5Q1");
  EXPECT_EQ(copy.m_pStart->WhiteKingSquare(), Sq("a1"));
}

}  // namespace
