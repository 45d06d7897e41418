#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/shell/CrashHandler.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

TEST(CrashHandlerTest, ExceptionNamesAndStateDump) {
  EXPECT_STREQ(ExceptionCodeName(0xC0000005), "Access Violation");
  EXPECT_STREQ(ExceptionCodeName(0xC00000FD), "Stack Overflow");
  EXPECT_STREQ(ExceptionCodeName(0x12345678), "Unknown Exception");
  EXPECT_EQ(ExceptionCodeOfSignal(SIGSEGV, 0), 0xC0000005u);
  EXPECT_EQ(ExceptionCodeOfSignal(SIGFPE, FPE_INTDIV), 0xC0000094u);
  SetCrashRunningCounts(2, 1);
  const std::string dump = DumpGlobalState();
  std::vector<std::string> keys;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) keys.push_back(line.substr(0, line.find('=')));
  const std::vector<std::string> expected = {
      "g_bIsCurrentProblemRunningOrFinalizing", "g_bRegressionTestsPending", "g_bRegressionsTestsProcPending",
      "AnimateSolutionMove_pending", "g_bEngineThreadProcRunning", "EngineThreadProc_AuxMate_pending",
      "EngineThreadProc_BlackMoves_pending", "g_bBruteForce", "g_bDrawingCurrentChessboard", "g_bPreparingChessboard",
      "g_bWMPaintComplete", "g_bWMPaintPending", "g_bFirstWMPaintComplete", "g_bCleaningTempReg",
      "g_bShowWholeSolution", "g_bVariantAnimationPending", "g_bStopAnimateVariant", "g_bStopPending", "g_bRunning",
      "setRunningProblemsIds.size()", "setProblemsBeingStoppedIds.size()"};
  EXPECT_EQ(keys, expected);
  EXPECT_NE(dump.find("setRunningProblemsIds.size()=2\nsetProblemsBeingStoppedIds.size()=1\n"), std::string::npos);
  SetCrashRunningCounts(0, 0);
}

void CrashInFolder(const fs::path& dir, bool withProblem) {
  if (::chdir(dir.c_str()) != 0) _exit(3);
  if (withProblem) SetCrashProblemInfo("kbK5/pp6/1P6/8/8/8/8/R7", 3, "kbK5/pp6/1P6/8/8/8/8/R7", 3);
  InstallCrashHandler(false);
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

TEST(CrashHandlerDeathTest, AFaultWritesTheLogAndEndsWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Not named by the process id: the death-test child runs this body again.
  const fs::path dir = fs::temp_directory_path() / ("tavrel_crash_" + std::to_string(::getuid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  EXPECT_EXIT(CrashInFolder(dir, true), ::testing::ExitedWithCode(1), "Unhandled exception caught");
  const std::vector<fs::path> logs = PendingCrashLogs(dir);
  ASSERT_EQ(logs.size(), 1u);
  std::ifstream in(logs[0]);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_EQ(log.rfind("Process File Name: ", 0), 0u);
  EXPECT_NE(log.find("Exception Code: 0xC0000005 (Access Violation)\n"), std::string::npos);
  EXPECT_NE(log.find("Register Dump"), std::string::npos);
  EXPECT_NE(log.find("RIP: 0x"), std::string::npos);
  EXPECT_NE(log.find("Call Stack Trace"), std::string::npos);
  EXPECT_NE(log.find("g_bRunning=0\n"), std::string::npos);
  EXPECT_NE(log.find("currentProblem=kbK5/pp6/1P6/8/8/8/8/R7,3\n"), std::string::npos);
  // Shown once at the next start, then no more.
  EXPECT_NE(CrashNoticeText(logs[0], "").find(logs[0].filename().string()), std::string::npos);
  MarkCrashLogsSeen(dir);
  EXPECT_TRUE(PendingCrashLogs(dir).empty());
  fs::remove_all(dir);
}

TEST(CrashHandlerDeathTest, SystemHandlerWritesNoLog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = fs::temp_directory_path() / ("tavrel_crash_sys_" + std::to_string(::getuid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  EXPECT_DEATH(
      {
        if (::chdir(dir.c_str()) != 0) _exit(3);
        InstallCrashHandler(true);
        std::signal(SIGSEGV, SIG_DFL);
        volatile int* nowhere = nullptr;
        *nowhere = 1;
      },
      "");
  EXPECT_TRUE(PendingCrashLogs(dir).empty());
  fs::remove_all(dir);
}

}  // namespace
