// The plain white node's move log: a move line for each searched move, a mate line for the
// mating move, the node's own verdict line; custom logging keeps only the mate lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/ProblemLines.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/PlainSearch.h"
#include "search/control/ControlSettings.h"
#include "search/moves/MakeMove.h"
#include "tests/search/SearchRoots.h"

namespace {

namespace fs = std::filesystem;

class NodeMoveLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Old = fs::current_path();
    m_Dir = fs::temp_directory_path() / ("tavrel_nodelog_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    fs::current_path(m_Dir);
  }
  void TearDown() override {
    g_bCustomLogging = false;
    g_bLogMoves = false;
    fs::current_path(m_Old);
    fs::remove_all(m_Dir);
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The node two plies below the root of a #3 (3 plies left), searched with the log on.
  static std::string SearchLogged(const char* fen, bool custom, uint8_t* result) {
    auto problem = problemlines::ProblemFromLine({2, fen, 3});
    problem->m_nId = 2;
    TChessboard* root = problem->GetStartPosition();
    TSolverWorkArea* wa = root->m_pWorkArea;
    wa->m_pStartPosition = root;
    wa->m_bLogOn = 1;
    root->m_nPass = 2;
    root->m_nHeur = 0;
    g_bLogMoves = !custom;
    g_bCustomLogging = custom;
    TChessboard* node = searchtest::PlayLine(root, {"g1f1", "h8g8"}, false);
    *result = FindMateAtDepth(node, 0);
    return Read("MovesLogger_problem2_thread0.log");
  }
  fs::path m_Old, m_Dir;
};

TEST_F(NodeMoveLogTest, MoveLinesMateLineAndCustomLogging) {
  uint8_t result = 0;
  const std::string full = SearchLogged("7k/5ppp/8/8/8/8/8/R5K1 w - - 0 1", false, &result);
  EXPECT_EQ(result, 1);
  EXPECT_NE(full.find("Ra1-a8"), std::string::npos) << full;
  EXPECT_NE(full.find("mate"), std::string::npos) << full;
  // The mating move's line is the last move line and is followed by its mate line.
  EXPECT_EQ(full.rfind("mate"), full.size() - std::string("mate\n").size()) << full;
}

// Without LogMoves (and without custom logging) the node writes nothing.
TEST_F(NodeMoveLogTest, NoLogWithoutTheSetting) {
  auto problem = problemlines::ProblemFromLine({2, "7k/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3});
  problem->m_nId = 2;
  TChessboard* root = problem->GetStartPosition();
  root->m_pWorkArea->m_pStartPosition = root;
  root->m_nPass = 2;
  root->m_nHeur = 0;
  TChessboard* node = searchtest::PlayLine(root, {"g1f1", "h8g8"}, false);
  EXPECT_EQ(FindMateAtDepth(node, 0), 1);
  EXPECT_FALSE(fs::exists("MovesLogger_problem2_thread0.log"));
}

TEST_F(NodeMoveLogTest, CustomLoggingKeepsOnlyMateLines) {
  uint8_t result = 0;
  const std::string custom = SearchLogged("7k/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(custom.find("Ra1-a2"), std::string::npos) << custom;
  EXPECT_EQ(custom.find("no mate"), std::string::npos) << custom;
}

}  // namespace
