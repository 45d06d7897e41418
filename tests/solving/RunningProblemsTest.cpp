// The registry of running and stopping problems.
#include <gtest/gtest.h>

#include "bench/ProblemLines.h"
#include "problems/SearchGlobals.h"
#include "solving/RunningProblems.h"

namespace {

int g_nNotifications = 0;
void CountNotification() { ++g_nNotifications; }

TEST(RunningProblemsTest, RunningAndStoppingSetsFollowTheMarks) {
  SetRunningProblemsListener(&CountNotification);
  SetCurrentProblem(nullptr);
  EXPECT_FALSE(IsCurrentProblemRunning());  // empty collection

  SetProblemRunning(true, 501);
  SetProblemRunning(true, 502);
  EXPECT_TRUE(AreAnyProblemsRunning());
  EXPECT_TRUE(g_bRunning.load());
  // Asking about a problem that does not run marks nothing as stopping.
  EXPECT_FALSE(IsProblemRunning(503, true));
  EXPECT_FALSE(IsProblemBeingStopped(503));
  EXPECT_TRUE(IsProblemRunning(501, true));
  EXPECT_TRUE(IsProblemBeingStopped(501));
  EXPECT_FALSE(IsProblemBeingStopped(502));

  // One of two finishes: the flag falls although the other still runs; the finished one
  // also leaves the stopping set.
  const int before = g_nNotifications;
  SetProblemRunning(false, 501);
  EXPECT_FALSE(g_bRunning.load());
  EXPECT_FALSE(IsProblemBeingStopped(501));
  EXPECT_TRUE(IsProblemRunning(502, false));
  EXPECT_EQ(g_nNotifications, before + 1);

  // A number in neither set: only the flag changes, the listener still hears of it.
  SetProblemRunning(true, 502);
  SetProblemRunning(false, 599);
  EXPECT_FALSE(g_bRunning.load());
  EXPECT_TRUE(IsProblemRunning(502, false));
  EXPECT_EQ(g_nNotifications, before + 3);

  auto problem = problemlines::ProblemFromLine({1, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2});
  problem->m_nId = 502;
  SetCurrentProblem(problem.get());
  EXPECT_TRUE(IsCurrentProblemRunning());
  SetCurrentProblemRunning(false);
  EXPECT_FALSE(IsCurrentProblemRunning());
  EXPECT_FALSE(AreAnyProblemsRunning());
  SetCurrentProblem(nullptr);
  SetRunningProblemsListener(nullptr);
}

}  // namespace
