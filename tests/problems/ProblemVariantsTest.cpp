#include <gtest/gtest.h>

#include "bench/ProblemLines.h"
#include "problems/Problem.h"
#include "problems/Variant.h"

namespace {

TEST(ProblemVariantsTest, TheShownLineAgainstTheMainVariant) {
  auto problem = problemlines::ProblemFromLine({1, "N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 4});
  TChessboard* start = problem->GetStartPosition();
  EXPECT_EQ(problem->FindMainVariant(), nullptr);
  EXPECT_FALSE(problem->IsCurrentPositionOnMainVariant());

  const TMove moves[] = {MakeMove(43, 46), MakeMove(31, 39), MakeMove(46, 38)};  // d6-g6 h4-h5 g6-g5
  TVariant& main = problem->m_Variants[MainVariantName()];
  main.m_wsName = MainVariantName();
  for (const TMove& m : moves) main.m_Moves.emplace_back(m, "");
  problem->m_Variants["Try"].m_Moves.emplace_back(MakeMove(50, 35), "Nc7-d5");
  ASSERT_EQ(problem->FindMainVariant(), &main);

  // The line shown: the start position and three positions after it.
  TChessboard line[3];
  const TChessboard* parent = start;
  for (int i = 0; i < 3; ++i) {
    line[i] = *parent;
    line[i].m_pParent = const_cast<TChessboard*>(parent);
    line[i].m_LastMove = moves[i];
    line[i].m_shPliesLeft = static_cast<uint16_t>(parent->m_shPliesLeft - 1);
    parent = &line[i];
  }
  EXPECT_FALSE(problem->IsCurrentPositionOnMainVariant());  // the start position is shown
  for (int shown = 0; shown < 3; ++shown) {
    problem->m_pCurrent = &line[shown];
    EXPECT_EQ(problem->IsCurrentPositionOnMainVariant(), shown == 2) << shown;
    EXPECT_EQ(problem->CountMainVariantMovesPlayed(&line[shown], nullptr), shown + 1);
  }
  const TVariant* best = nullptr;
  EXPECT_EQ(problem->FindBestMatchingVariant(&line[1], nullptr, &best), 2);
  EXPECT_EQ(best, &main);
  // A line that leaves the main variant at its second move.
  line[1].m_LastMove = MakeMove(31, 30);
  problem->m_pCurrent = &line[2];
  EXPECT_FALSE(problem->IsCurrentPositionOnMainVariant());
  EXPECT_EQ(problem->CountMainVariantMovesPlayed(&line[2], nullptr), 1);
  problem->m_pCurrent = start;
}

}  // namespace
