// The solution tree text and the solution-details log of solved problems.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "solving/SolutionText.h"
#include "solving/SolvingFixtures.h"

using namespace solvingfixtures;

namespace {

std::vector<TMove> Keys(TProblemMap& problems, int number, bool all) {
  TChessProblem* p = problems[number].get();
  if (all) p->m_nRequestedMode = SolveAll;
  p->m_SolveControlState.ResetForRun();
  TVerdictRecorder quiet;
  return SolveProblemSession(p, nullptr, nullptr, false, nullptr, nullptr, 0, true, nullptr);
}

TEST(SolutionTextTest, TheTreesOfAMateInTwoAndAMateInThree) {
  TProblemMap problems = LoadFile("verdicts.cp");
  const std::vector<TMove> two = Keys(problems, 2, false);
  EXPECT_EQ(BuildSolutionDetails(problems[2].get(), two),
            "1. Ra1-a6 b7:a6 2. b6-b7x\n"
            "1. ...Bb8-c7 2. Ra6:a7x\n"
            "1. ...Bb8-d6 2. Ra6:a7x\n"
            "1. ...Bb8-e5 2. Ra6:a7x\n"
            "1. ...Bb8-f4 2. Ra6:a7x\n"
            "1. ...Bb8-g3 2. Ra6:a7x\n"
            "1. ...Bb8-h2 2. Ra6:a7x\n");
  // All six keys of the mate in three, among them a mate in two whose replies all allow a
  // mate in one (none printed); every mate of a White node on one line.
  const std::vector<TMove> three = Keys(problems, 3, true);
  ASSERT_EQ(three.size(), 6u);
  EXPECT_EQ(BuildSolutionDetails(problems[3].get(), three),
      "1. Rh3-e3 Ke1-d2 2. Qf8-f2 Kd2-d1 3. Re3-e1x\n"
      "\t\t2. ...Kd2-c1 3. Re3-e1x\n"
      "1. ...Ke1-d1 2. Qf8-f2 Kd1-c1 3. Re3-e1x\n"
      "1. Rh3-h2\n"
      "1. Rh3-d3 Ke1-e2 2. Qf8-f3 Ke2-e1 3. Rd3-d1x\n"
      "1. Qf8-f7 Ke1-e2 2. Qf7-a2 Ke2-e1 3. Rh3-h1x\n"
      "\t\t2. ...Ke2-d1 3. Rh3-h1x\n"
      "\t\t2. ...Ke2-f1 3. Rh3-h1x\n"
      "1. ...Ke1-d2 2. Qf7-f2 Kd2-d1 3. Rh3-h1x\n"
      "\t\t2. ...Kd2-c1 3. Rh3-h1x\n"
      "\t 2. Qf7-a2 Kd2-d1 3. Rh3-h1x\n"
      "\t\t2. ...Kd2-c1 3. Rh3-h1x\n"
      "\t\t2. ...Kd2-e1 3. Rh3-h1x\n"
      "1. ...Ke1-d1 2. Qf7-f2 Kd1-c1 3. Rh3-h1x\n"
      "\t 2. Qf7-a2 Kd1-c1 3. Rh3-h1x\n"
      "\t\t2. ...Kd1-e1 3. Rh3-h1x\n"
      "1. Qf8-f5 Ke1-e2 2. Qf5-c2 Ke2-e1 3. Rh3-h1x\n"
      "\t\t2. ...Ke2-f1 3. Rh3-h1x\n"
      "1. ...Ke1-d2 2. Qf5-f2 Kd2-d1 3. Rh3-h1x\n"
      "\t\t2. ...Kd2-c1 3. Rh3-h1x\n"
      "1. ...Ke1-d1 2. Rh3-h2 Kd1-c1 3. Qf5-f1x 3. Qf5-c2x\n"
      "\t\t2. ...Kd1-e1 3. Qf5-b1x\n"
      "\t 2. Qf5-f2 Kd1-c1 3. Rh3-h1x\n"
      "1. Qf8-f3 Ke1-d2 2. Qf3-f2 Kd2-d1 3. Rh3-h1x\n"
      "\t\t2. ...Kd2-c1 3. Rh3-h1x\n"
      "\t 2. Qf3-g2 Kd2-d1 3. Rh3-h1x\n"
      "\t\t2. ...Kd2-c1 3. Rh3-h1x\n"
      "\t\t2. ...Kd2-e1 3. Rh3-h1x\n"
      "\t 2. Rh3-h2 Kd2-c1 3. Qf3-f1x 3. Qf3-h1x\n"
      "\t\t2. ...Kd2-e1 3. Qf3-h1x 3. Qf3-e2x\n");
  // A mate in one prints its key alone.
  const std::vector<TMove> one = Keys(problems, 1, false);
  EXPECT_EQ(BuildSolutionDetails(problems[1].get(), one), "1. Rh1-h8\n");
}

TEST(SolutionTextTest, StopAndSizeLimitMarks) {
  TProblemMap problems = LoadFile("verdicts.cp");
  TChessProblem* p = problems[2].get();
  const std::vector<TMove> keys = Keys(problems, 2, false);
  p->m_SolveControlState.RequestStopAll();
  EXPECT_EQ(BuildSolutionDetails(p, keys), "1. Ra1-a6 stopped\n");
  p->m_SolveControlState.ResetForRun();
  SetSolutionTextLimitBytes(30);
  const std::string limited = BuildSolutionDetails(p, keys);
  SetSolutionTextLimitBytes(0);
  EXPECT_NE(limited.find(" max.file size exceeded"), std::string::npos) << limited;
  EXPECT_LT(limited.size(), 400u) << limited;
  // Black's replies are printed only at moves numbered below the details count.
  p->m_shSolutionDetailsMoves = 1;
  EXPECT_EQ(BuildSolutionDetails(p, keys), "1. Ra1-a6\n");
}

TEST(SolutionTextTest, FragmentsMovedToALineOfTheirOwnNameTheirMove) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\tKd2-c1 3. Re3-e1x", "\tKd2-c1 3. Re3-e1x"},
      {"1. ...Kd1", "1. ...Kd1"},
      {" Kd2-c1 3. Re3-e1x", "\t\t2. ... Kd2-c1 3. Re3-e1x"},
      {"\n Kd2-c1 3. Re3-e1x", "\n\t\t2. ... Kd2-c1 3. Re3-e1x"},
      {" Ke1-d1 2. Qf5-f2", "1. ... Ke1-d1 2. Qf5-f2"},
      {" no number here", " no number here"},
      {" 0. Ke1", " 0. Ke1"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeFragmentStandalone(c.in), c.out) << c.in;
}

TEST(SolutionTextTest, TheDetailsLogKeepsOneBackupAndItsHeader) {
  EXPECT_EQ(SolutionDetailsFileName(12, true, false, 4711), "SolutionDetails.log");
  EXPECT_EQ(SolutionDetailsFileName(12, false, false, 4711), "SolutionDetails_12.log");
  EXPECT_EQ(SolutionDetailsFileName(12, true, true, 4711), "SolutionDetails_4711_12.log");

  TProblemMap problems = LoadFile("verdicts.cp");
  TChessProblem* p = problems[2].get();
  const std::vector<TMove> keys = Keys(problems, 2, false);
  const std::string single = SolutionDetailsHeader(p, false), all = SolutionDetailsHeader(p, true);
  EXPECT_EQ(single.rfind("Tavrel 9.3.0\n#2 kbK5/pp6/1P6/8/8/8/8/R7\n\nNotes:\n", 0), 0u) << single;
  EXPECT_NE(single.find("duals are not searched for"), std::string::npos);
  EXPECT_EQ(all.find("duals are not searched for"), std::string::npos);

  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("tavrel_details_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::filesystem::remove("SolutionDetails_2.log.BAK");
  { std::ofstream("SolutionDetails_2.log") << "old"; }
  const std::string name = WriteSolutionDetails(keys, p, false, false);
  std::stringstream text, backup;
  text << std::ifstream(name).rdbuf();
  backup << std::ifstream("SolutionDetails_2.log.BAK").rdbuf();
  std::filesystem::current_path(saved);
  EXPECT_EQ(name, "SolutionDetails_2.log");
  EXPECT_EQ(backup.str(), "old");
  EXPECT_EQ(text.str(), single + BuildSolutionDetails(p, keys));
}

}  // namespace
