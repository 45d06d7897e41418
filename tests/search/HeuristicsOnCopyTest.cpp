// The heuristics of a problem determined on a working copy: the same bits as the preparation
// of the problem itself, and the problem untouched.
#include <gtest/gtest.h>

#include <cstring>

#include "bench/ProblemLines.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/SolvingPasses.h"
#include "search/services/HeuristicsOnCopy.h"

namespace {

TEST(HeuristicsOnCopy, EqualsThePreparationOfTheProblemAndLeavesItAlone) {
  const problemlines::TProblemLine lines[] = {
      {1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2},      {2, "8/4k3/8/1p3Q2/1K6/8/8/8 w - - 0 1", 5},
      {3, "5k2/6R1/8/6K1/8/5p2/7B/8 w - - 0 1", 5},     {4, "8/8/6p1/6k1/3K4/3p4/7Q/8 w - - 0 1", 6},
      {5, "1k6/4p3/6KQ/8/8/7p/N7/8 w - - 0 1", 6},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.m_sFen);
    auto problem = problemlines::ProblemFromLine(line);
    TChessboard* start = problem->GetStartPosition();
    uint8_t before[64];
    std::memcpy(before, start->m_aBoard, 64);
    const uint32_t heurBefore = start->m_nHeur;
    const uint16_t pliesBefore = start->m_shPliesLeft;
    const uint32_t onCopy = DetermineHeuristicsOnCopy(problem.get());
    EXPECT_EQ(std::memcmp(before, start->m_aBoard, 64), 0);
    EXPECT_EQ(start->m_nHeur, heurBefore);
    EXPECT_EQ(start->m_shPliesLeft, pliesBefore);

    auto fresh = problemlines::ProblemFromLine(line);
    TMoveVector solutions;
    RunSolvingPasses(fresh->GetStartPosition(), fresh->GetStartPosition()->m_shPliesAtRoot, &solutions, 0, 0, 0, 1, 1,
                     1);
    EXPECT_EQ(onCopy, fresh->GetStartPosition()->m_nHeur);
  }
  EXPECT_EQ(DetermineHeuristicsOnCopy(nullptr), 0u);
}

}  // namespace
