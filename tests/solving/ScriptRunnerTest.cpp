// Regression tests and scripts over small problem files, without a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "problems/ProblemCollection.h"
#include "problems/SearchGlobals.h"
#include "solving/EngineThreads.h"
#include "solving/Progress.h"
#include "solving/RegressionTests.h"
#include "solving/RunningProblems.h"
#include "solving/ScriptRunner.h"
#include "solving/SolutionText.h"
#include "solving/SolvingFixtures.h"

namespace fs = std::filesystem;
using namespace solvingfixtures;

namespace {

std::string Read(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Runs in a scratch folder of its own, with a quiet UI and no solution-details logs.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Saved = fs::current_path();
    m_Dir = fs::path(::testing::TempDir()) / ("tavrel_scripts_" + std::to_string(getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    fs::current_path(m_Dir);
    m_nDetails = g_nPrepareSolutionDescription.exchange(0);
    SetEngineWindow(nullptr);
  }
  void TearDown() override {
    StopScript();
    JoinScriptThread();
    JoinRegressionTests();
    StopAllProblems(30000);
    SetCurrentProblem(nullptr);
    g_ProblemCollection.Clear();
    g_nPrepareSolutionDescription.store(m_nDetails);
    fs::current_path(m_Saved);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

  fs::path m_Saved, m_Dir;
  uint8_t m_nDetails = 0;
  TRecordingUi m_Ui;
};

constexpr const char* SmallFile =
    "UTF-8\n\n"
    "1 #1\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n\tAnswer:  Rh1-h8\n}\n\n"
    "2 #2\n{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n\tAnswer:  Ra1-a6\n}\n\n"
    "6 #2\n{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n\tAnswer:  Ra1-a5\n}\n\n"
    "7 #2 Requires KQk\n{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n\tAnswer:  Ra1-a6\n}\n\n"
    "8 #2 NoMirror\n{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n\tAnswer:  Ra1-a6\n}\n";

TEST(ScriptLineTest, LinesSplitIntoCommandArgumentsAndOutput) {
  const struct {
    const char* line;
    bool ok;
    const char* command;
    const char* arguments;
    const char* output;
  } cases[] = {
      {"open(tests.cp)", true, "open", "tests.cp", ""},
      {"  RUNREGTEST (withmirror) > night.log", true, "RUNREGTEST", "withmirror", "night.log"},
      {"RUNREGTEST", true, "RUNREGTEST", "", ""},
      {"VERIFYSHORTMATE(Remove)>\tshort.txt ", true, "VERIFYSHORTMATE", "Remove", "short.txt "},
      {"OPEN(no closing", true, "OPEN", "no closing", ""},
      {"open ignored text > out", true, "open", "", ""},
      {"/ comment", false, "", "", ""},
      {"1 numbered", false, "", "", ""},
      {"# hash", false, "", "", ""},
      {" \t ", false, "", "", ""},
  };
  for (const auto& c : cases) {
    std::string command, arguments, output;
    EXPECT_EQ(ParseScriptLine(c.line, command, arguments, output), c.ok) << c.line;
    EXPECT_EQ(command, c.command) << c.line;
    EXPECT_EQ(arguments, c.arguments) << c.line;
    EXPECT_EQ(output, c.output) << c.line;
  }
  for (const char* bad : {"", "/etc/passwd", "../x.cp", "a/../../x.cp", "..\\x.cp", "C:\\x.cp"}) EXPECT_FALSE(IsSafeScriptPath(bad)) << bad;
  for (const char* good : {"x.cp", "sub/x.cp", "night.log"}) EXPECT_TRUE(IsSafeScriptPath(good)) << good;
  // A clause longer than the board is refused, not written past it.
  EXPECT_FALSE(IsRequiresClauseSatisfied(std::string(200, 'Q')));
}

TEST_F(ScriptRunnerTest, AScriptRunsAMirroredRegressionTestIntoItsLog) {
  Write("small.cp", SmallFile);
  // CRLF lines: the names end before the carriage return.
  Write("test.zsc", "; a regression test\r\n  open(small.cp)\r\nRUNREGTEST (withmirror) > night.log\r\n");
  RunScript("test.zsc");
  EXPECT_EQ(ProgressMessage(), "Script complete.");
  EXPECT_FALSE(g_bRegressionTestsPending.load());
  EXPECT_FALSE(g_bRegressionsTestsProcPending.load());
  const std::string log = Read("night.log");
  std::istringstream lines(log);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first.rfind("Regression test started of ", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 15), ", file small.cp") << first;
  const std::string rest = log.substr(first.size() + 1);
  const std::string n = R"(\(\d+ msec\)\.\n)";
  const std::regex expected(
      R"(\[SnglSolution, 1thrd\(s\)\] Test #1 M0 ok )" + n +
      R"(\[SnglSolution, 1thrd\(s\)\] Test #1 M1 ok )" + n +
      R"(\[SnglSolution, 1thrd\(s\)\] Test #2 M0 ok )" + n +
      R"(\[SnglSolution, 1thrd\(s\)\] Test #2 M1 ok )" + n +
      R"(\[SnglSolution, 1thrd\(s\)\] Test #6 M0 failed:\n\tfound:\n\n1\. a1-a6\n\tshould be:\n\n1\. a1-a5\n)"
      R"(\[SnglSolution, 1thrd\(s\)\] Test #6 M1 failed:\n\tfound:\n\n1\. h1-h6\n\tshould be:\n\n1\. h1-h5\n)"
      R"(Requires clause not satisfied\n)"
      R"(\[SnglSolution, 1thrd\(s\)\] Test #8 M0 ok )" + n);
  EXPECT_TRUE(std::regex_match(rest, expected)) << rest;
  // Every problem is back as it was read.
  TChessProblem* p = g_ProblemCollection.m_mapProblems.at(6);
  EXPECT_EQ(p->m_bMirrored, 0);
  EXPECT_EQ(MoveToCoordinates(p->m_Answer.m_vecMoves.at(0)), "a1a5");
  EXPECT_EQ(p->GetStartPosition()->m_aBoard[0], WR);
  EXPECT_EQ(RegressionLogPath(), DefaultRegressionLogName());
}

TEST_F(ScriptRunnerTest, VerifyShortMateListsAndRemovesTheProblemsWithAShorterMate) {
  Write("short.cp",
        "UTF-8\n\n"
        "2 #2\n{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n}\n\n"
        "3 #3\n{\n\tFEN: 5Q2/8/3K4/4P3/8/7R/8/4k3\n}\n");
  Write("verify.zsc", "OPEN(short.cp)\nverifyshortmate(remove) > list.txt\n");
  testing::internal::CaptureStdout();
  RunScript("verify.zsc");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Read("list.txt"), "3\n");
  ASSERT_EQ(g_ProblemCollection.m_mapProblems.size(), 1u);
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.at(2)->m_shPlies, 3);  // its two plies are back
  const std::string saved = Read("short.cp");
  EXPECT_EQ(saved.find("\n3 #3"), std::string::npos) << saved;
  EXPECT_NE(saved.find("2 #2"), std::string::npos) << saved;

  // Refused names: nothing outside the folder is opened or written.
  Write("bad.zsc", "OPEN(../short.cp)\nRUNREGTEST > /tmp/x.log\n");
  RunScript("bad.zsc");
  EXPECT_FALSE(g_bRegressionTestsPending.load());
  EXPECT_FALSE(fs::exists("/tmp/x.log") && fs::last_write_time("/tmp/x.log") > fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

TEST_F(ScriptRunnerTest, StoppingAScriptEndsItsRegressionTestAndItsSolvingPromptly) {
  Write("long.cp", "UTF-8\n\n1 #8\n{\n\tFEN: 8/8/8/3k4/8/8/8/R3K3\n}\n\n2 #8\n{\n\tFEN: 8/8/8/3k4/8/8/8/R3K3\n}\n");
  Write("long.zsc", "OPEN(long.cp)\nRUNREGTEST\nRUNREGTEST > second.log\n");
  ASSERT_TRUE(StartScriptThread("long.zsc"));
  EXPECT_FALSE(StartScriptThread("long.zsc"));  // one script at a time
  const auto begin = std::chrono::steady_clock::now();
  while (!g_bRegressionsTestsProcPending.load() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::thread stopper([] { StopScript(); });
  stopper.join();
  JoinScriptThread();
  JoinRegressionTests();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
  EXPECT_FALSE(g_bScriptRunning.load());
  EXPECT_EQ(LiveEngineThreadCount(), 0u);
  EXPECT_FALSE(fs::exists("second.log"));  // no line after the stop
}

TEST_F(ScriptRunnerTest, TheMainVariantAndTheExpectedDefencesAreChecked) {
  Write("gui.cp",
        "UTF-8\n\n"
        "10 #2 GUICHECK 1\n//!VARIANTS\n//!{Main variant} Ra1-a6[key] b7:a6 b6-b7\n//!ENDVARIANTS\n"
        "{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n}\n\n"
        "11 #2 GUICHECK 1\n//!VARIANTS\n//!{Main variant} Ra1-a6[key] Bb8-c7 Ra6:a7\n//!ENDVARIANTS\n"
        "{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n}\n\n"
        "12 #2 LookForBestDefencesAfter(Ra1-a6 ; b7:a6 Bb8-c7)\n"
        "{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n}\n");
  Write("gui.zsc", "OPEN(gui.cp)\nRUNREGTEST(WithMirror) > gui.log\n");
  RunScript("gui.zsc");
  const std::string log = Read("gui.log");
  const std::string rest = log.substr(log.find('\n') + 1);
  const std::string n = R"( \(\d+ msec\)\.\n)";
  const std::regex expected(
      R"(\[SnglSolution, 1thrd\(s\)\] Test #10 M0 ok)" + n +
      R"(\[SnglSolution, 1thrd\(s\)\] Test #10 M1 ok)" + n +
      R"(\[SnglSolution, 1thrd\(s\)\] Test #11 M0 ok)" + n +
      "Failed: Error in best defence:\n\nexpected Bb8-c7\nfound b7:a6\n"
      R"(\[SnglSolution, 1thrd\(s\)\] Test #11 M1 ok)" + n +
      "Failed: Error in best defence:\n\nexpected Bg8-f7\nfound g7:h6\n"
      R"(\[SnglSolution, 1thrd\(s\)\] Prob\.#12 M0 Ra1-a6)" + n +
      "Failed: Error in count of bestDefences \\(LookForBestDefencesAfter\\):\n\nexpected 2\nfound 7\n"
      R"(\[SnglSolution, 1thrd\(s\)\] Prob\.#12 M1 Rh1-h6)" + n);
  EXPECT_TRUE(std::regex_match(rest, expected)) << rest;
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.at(11)->m_bMirrored, 0);
}

}  // namespace
