// The single-threaded driver turns an unwind that no node of the line takes into a clear
// error instead of letting it end the engine thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "board/ChessException.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "search/SolvingPasses.h"
#include "search/Unwind.h"
#include "tests/search/SolveFixtures.h"

namespace {

std::atomic<int> g_nReports{0};

// The first progress report throws an unwind to 13 plies: more than the #6 root has.
void ThrowStrayUnwind(TChessboard*, void*) {
  if (g_nReports++ != 0) return;
  throw TUnwindToPly{13, 0};
}

}  // namespace

TEST(DriverErrors, AStrayUnwindBecomesAnError) {
  auto problem = problemlines::ProblemFromLine({1, "8/8/8/3k4/8/8/8/K6R w - - 0 1", 6});
  problem->m_SolveControlState.ResetForRun();
  TMoveVector solutions;
  g_nReports = 0;
  SetEngineProgressCallback(ThrowStrayUnwind);
  bool error = false;
  try {
    RunSolvingPasses(problem->GetStartPosition(), problem->m_shPlies, &solutions, 0, 0, 0, 0, 1, 1);
  } catch (const ChessException& e) {
    error = std::string(e.what()).find("unwound") != std::string::npos;
  }
  SetEngineProgressCallback(nullptr);
  EXPECT_GE(g_nReports.load(), 1);
  EXPECT_TRUE(error);
  EXPECT_TRUE(solutions.m_vecMoves.empty());
}
