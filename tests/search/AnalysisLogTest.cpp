// The moves logs: file name per problem and worker, separator and hand-over lines, move and
// result lines with their indentation, and the suppressed cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/ProblemLines.h"
#include "search/moves/MakeMove.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/control/AnalysisLog.h"

namespace {

namespace fs = std::filesystem;

// Runs in a fresh folder; the logs land in the current directory.
class AnalysisLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Old = fs::current_path();
    m_Dir = fs::temp_directory_path() / ("tavrel_log_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    fs::current_path(m_Dir);
  }
  void TearDown() override {
    fs::current_path(m_Old);
    fs::remove_all(m_Dir);
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path m_Old, m_Dir;
};

TEST_F(AnalysisLogTest, WritesMoveAndResultLinesIntoTheWorkersFile) {
  auto problem = problemlines::ProblemFromLine({1, "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq - 0 1", 3});
  problem->m_nId = 7;
  TChessboard* root = problem->GetStartPosition();
  TSolverWorkArea* wa = root->m_pWorkArea;
  wa->m_pStartPosition = root;
  wa->m_shWorkerNumber = 3;
  wa->m_bLogOn = 1;
  root->m_nPass = 2;
  LogText(root, "at the root nothing is written");
  LogResult(root, 1);
  TChessboard* child = CopyToChildSlot(root);
  ASSERT_TRUE(MakeWhiteMove(child, MakeMove(19, 59)));  // Qd3-d8+
  LogMove(child, child->m_LastMove, true);
  TChessboard* grandchild = CopyToChildSlot(child);
  ASSERT_NE(MakeBlackMove(grandchild, MakeMove(60, 59), 0), BlackMoveRefused);  // Kxd8
  LogMove(grandchild, grandchild->m_LastMove, true);
  LogMove(grandchild, MakeMove(11, 3), false);  // d2-d1 from the grandchild, not made
  wa->m_nDoubtfulReason = -1;
  LogResult(grandchild, 255);
  LogResult(child, 0);
  LogResult(grandchild, 77);

  const std::string text = Read("MovesLogger_problem7_thread3.log");
  ASSERT_FALSE(text.empty());
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, std::string(52, '-'));
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("\t1.Qd3-d8 ", 0), 0u) << line;
  EXPECT_NE(line.find(" Pass 2"), std::string::npos) << line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("\t\t1 ... Ke8:d8 ", 0), 0u) << line;
  std::getline(lines, line);
  EXPECT_EQ(line, "\t\t\t2.d2-d1");
  std::getline(lines, line);
  EXPECT_EQ(line, "\t\t1 ...doubtful (4294967295 (temp.reg.))");
  std::getline(lines, line);
  EXPECT_EQ(line, "\t1.no mate");
  std::getline(lines, line);
  EXPECT_EQ(line, "\t\t1 ...result error");
  EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(AnalysisLogTest, AnInheritedHandleOpensTheWorkersOwnFileAndSuppressionHolds) {
  auto problem = problemlines::ProblemFromLine({1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2});
  problem->m_nId = 4;
  TChessboard* root = problem->GetStartPosition();
  TSolverWorkArea* wa = root->m_pWorkArea;
  wa->m_pStartPosition = root;
  wa->m_shWorkerNumber = 0;
  wa->m_bLogOn = 1;
  OpenMovesLog(wa);
  ASSERT_NE(wa->m_pLogFile, nullptr);
  // A clone for another worker carries the parent's handle until it logs.
  TChessboard copy = *root;
  std::unique_ptr<TSolverWorkArea> clone(wa->Clone(&copy));
  copy.m_pWorkArea = clone.get();
  clone->m_shWorkerNumber = 5;
  TChessboard* child = CopyToChildSlot(&copy);
  ASSERT_TRUE(MakeWhiteMove(child, MakeMove(0, 40)));  // Ra1-a6
  clone->m_nQuickerMateNesting = 1;
  LogMove(child, child->m_LastMove, true);
  EXPECT_FALSE(fs::exists("MovesLogger_problem4_thread5.log"));
  clone->m_nQuickerMateNesting = 0;
  LogMove(child, child->m_LastMove, true);
  const std::string text = Read("MovesLogger_problem4_thread5.log");
  EXPECT_EQ(text.rfind(std::string(52, '-') + "\nNextMultithreadingLevel analysis...\n\t1.Ra1-a6 ", 0), 0u) << text;
  clone.reset();
  EXPECT_EQ(Read("MovesLogger_problem4_thread0.log"), std::string(52, '-') + "\n");
}

}  // namespace
