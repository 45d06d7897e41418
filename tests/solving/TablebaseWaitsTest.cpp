// Problems waiting for a tablebase answer: only started queries are waited for, an answer
// ends the wait for its board, and a finished solve leaves nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "solving/SolvingFixtures.h"
#include "solving/TablebaseWaits.h"

using namespace solvingfixtures;

namespace {

TEST(TablebaseWaitsTest, AnswersEndTheWaitOfTheirBoardAndSolvesLeaveNothingBehind) {
  auto a = FromLine("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 8);
  auto b = FromLine("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 8);
  // The online tablebase is off: no query starts, so nothing is waited for.
  EXPECT_FALSE(BeginStartPositionTablebaseQuery(a.get(), a->GetStartPosition()));
  EXPECT_EQ(PendingTablebaseQueries(a.get()), 0);
  EXPECT_TRUE(WaitForTablebaseQueries(a.get(), 0));

  AddTablebaseWait(a.get(), "4k3/8/8/8/8/8/8/R3K3");
  AddTablebaseWait(b.get(), "4k3/8/8/8/8/8/8/Q3K3");
  EXPECT_FALSE(WaitForTablebaseQueries(a.get(), 10));  // bounded: no answer yet
  std::thread answer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    OnStartPositionTablebaseAnswer("4k3/8/8/8/8/8/8/R3K3_w_-_-_0_1");
  });
  EXPECT_TRUE(WaitForTablebaseQueries(a.get(), 10000));
  answer.join();
  EXPECT_EQ(PendingTablebaseQueries(b.get()), 1);
  // A problem whose answer never came is taken off the queue when its solve ends.
  ForgetTablebaseWaits(b.get());
  EXPECT_EQ(PendingTablebaseQueries(b.get()), 0);
  // A late answer finds nothing to touch.
  OnStartPositionTablebaseAnswer("4k3/8/8/8/8/8/8/Q3K3_w_-_-_0_1");
}

}  // namespace
