// The white king's best route over a reach table: lengths on hand tables, the squares it may
// not use, the memo of dead squares, and the run control it polls first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "problems/SolveControlState.h"
#include "search/predicates/BestKingRoute.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

using testboards::Sq;

struct TReach {
  uint8_t m_a[64];
  TReach() { std::memset(m_a, KingReachUsable, 64); }
  TReach& Set(const char* square, uint8_t value) {
    m_a[Sq(square)] = value;
    return *this;
  }
};

int Route(TChessboard* p, const char* from, const char* to, const TReach& reach, uint8_t* route,
          TKingRouteMemo* memo = nullptr) {
  const int a = Sq(from), b = Sq(to);
  return postable::Unchanged(p, "FindBestKingRoute", [&] {
    return int(FindBestKingRoute(p, FileOf(a), RankOf(a), FileOf(b), RankOf(b), reach.m_a, route, 255, memo, 0));
  });
}

TEST(BestKingRoute, LengthsOnHandTables) {
  auto root = searchtest::MakeRoot("7k/8/8/8/8/8/8/K7 w - -", 6);
  TChessboard* p = &root->board;
  uint8_t route[64];
  EXPECT_EQ(Route(p, "a1", "a1", TReach(), route), 1);
  EXPECT_EQ(Route(p, "a1", "h8", TReach(), route), 8);
  EXPECT_EQ(route[0], Sq("a1"));
  EXPECT_EQ(route[7], Sq("h8"));
  EXPECT_EQ(Route(p, "a1", "b2", TReach(), route), 2);
  // A wall on the b-file with one gap at b8 makes the walk long.
  TReach wall;
  for (const char* s : {"b1", "b2", "b3", "b4", "b5", "b6", "b7"}) wall.Set(s, KingReachBlocked);
  EXPECT_EQ(Route(p, "a1", "c1", wall, route), 15);
  // Closed all round: no route.
  TReach closed;
  for (const char* s : {"a2", "b1", "b2"}) closed.Set(s, KingReachBlocked);
  EXPECT_EQ(Route(p, "a1", "c3", closed, route), -1);
  // A square usable only after its black pawn guards are taken is no first step on its own.
  auto pawns = searchtest::MakeRoot("7k/8/8/8/8/2p5/8/K7 w - -", 6);
  TReach guarded = closed;
  guarded.Set("b2", KingReachAfterPawns);
  EXPECT_EQ(Route(&pawns->board, "a1", "c3", guarded, route), -1);
}

TEST(BestKingRoute, DeadSquaresOfTheMemoAreSkipped) {
  auto root = searchtest::MakeRoot("7k/8/8/8/8/8/8/K7 w - -", 6);
  uint8_t route[64];
  TKingRouteMemo memo;
  TSquareSet dead{};
  dead.m_aSquares[0] = static_cast<uint8_t>(Sq("b2"));
  dead.m_nCount = 1;
  memo.m_Dead[static_cast<int8_t>(Sq("a1"))] = dead;
  EXPECT_EQ(Route(&root->board, "a1", "c3", TReach(), route, &memo), 4);
  EXPECT_NE(route[1], Sq("b2"));
}

TEST(BestKingRoute, StopAndPauseArePolled) {
  auto root = searchtest::MakeRoot("7k/8/8/8/8/8/8/K7 w - -", 6);
  TChessboard* p = &root->board;
  TSolveControlState& control = root->problem.m_SolveControlState;
  uint8_t route[64];
  control.ResetForRun();
  control.RequestStopAll();
  EXPECT_EQ(Route(p, "a1", "h8", TReach(), route), -1);
  EXPECT_EQ(Route(p, "a1", "a1", TReach(), route), 1);  // no poll for a route of one square
  // A stop aimed at another worker is not this search's.
  control.ResetForRun();
  control.RaiseControlState(ControlStopRequested, int16_t(p->m_pWorkArea->m_shWorkerNumber + 1));
  EXPECT_EQ(Route(p, "a1", "h8", TReach(), route), 8);
  // Paused: the search waits until the window resumes it.
  control.ResetForRun();
  ASSERT_TRUE(control.RequestPause(-1));
  const auto start = std::chrono::steady_clock::now();
  std::thread resume([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    control.ResumeFromPause();
  });
  EXPECT_EQ(Route(p, "a1", "h8", TReach(), route), 8);
  resume.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  // A stop that comes during the pause ends the search.
  control.ResetForRun();
  ASSERT_TRUE(control.RequestPause(-1));
  std::thread stop([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    control.RequestStopAll();
  });
  EXPECT_EQ(Route(p, "a1", "h8", TReach(), route), -1);
  stop.join();
  control.ResetForRun();
}

}  // namespace
