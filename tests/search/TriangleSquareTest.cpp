// The triangle-square search over hand-made reach data: the last step's choice, the walk's
// first step, the visited list and the next-square map, and the stop from another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "board/BoardTables.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "search/predicates/TriangleSquare.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

struct TWalk {
  std::unique_ptr<perftboards::TRoot> root = perftboards::MakeRoot("k7/8/8/8/8/8/8/7K w - - 0 1", 41);
  TKingReachData reach;
  TSquareList visited{};

  void Open(std::initializer_list<const char*> squares, int route) {
    for (const char* s : squares) {
      reach.m_aReachable[Sq(s)] = 1;
      reach.m_aRouteLength[Sq(s)] = int8_t(route);
    }
  }
  uint8_t Find(uint16_t steps, const char* start, uint8_t excluded = NoSquare, uint8_t* first = nullptr) {
    return postable::Unchanged(&root->board, "FindTriangleSquare", [&] {
      return FindTriangleSquare(&root->board, steps, uint8_t(Sq(start)), &reach, &visited, excluded, first);
    });
  }
};

TEST(TriangleSquare, LastStepChoices) {
  {
    TWalk w;  // a step without a side square: no triangle
    w.Open({"d4", "d5"}, 1);
    EXPECT_EQ(w.Find(1, "d4"), NoSquare);
  }
  {
    TWalk w;  // the side square lies beside N: N itself, although e5's route is shorter
    w.Open({"d4", "d5"}, 2);
    w.Open({"e5"}, 1);
    uint8_t first = 0;
    EXPECT_EQ(w.Find(1, "d4", NoSquare, &first), Sq("d5"));
    EXPECT_EQ(first, Sq("d5"));
  }
  {
    TWalk w;  // a diagonal step: the side square
    w.Open({"d4", "e5"}, 1);
    w.Open({"e4"}, 3);
    w.reach.m_aRouteLength[Sq("e5")] = 1;
    EXPECT_EQ(w.Find(1, "d4"), Sq("e4"));
  }
  {
    TWalk w;  // the side square beside b with the shorter route wins, unless excluded
    w.Open({"d4", "d5"}, 2);
    w.Open({"c4"}, 1);
    EXPECT_EQ(w.Find(1, "d4"), Sq("c4"));
    EXPECT_EQ(w.Find(1, "d4", uint8_t(Sq("c4"))), Sq("d5"));
    // A candidate without a route is never taken.
    w.reach.m_aRouteLength[Sq("c4")] = -1;
    w.reach.m_aRouteLength[Sq("d5")] = -1;
    EXPECT_EQ(w.Find(1, "d4"), NoSquare);
  }
}

TEST(TriangleSquare, WalksVisitedSquaresAndNextSquareMap) {
  TWalk w;
  for (int s = 0; s < 64; ++s) {
    w.reach.m_aReachable[s] = 1;
    w.reach.m_aRouteLength[s] = 5;
  }
  uint8_t first = NoSquare;
  EXPECT_EQ(w.Find(2, "d4", NoSquare, &first), Sq("c2"));
  EXPECT_EQ(first, Sq("c3"));
  // A visited square is not entered again.
  AddSquareToList(&w.visited, uint8_t(Sq("c3")));
  EXPECT_EQ(w.Find(2, "d4", NoSquare, &first), Sq("c3"));
  EXPECT_EQ(first, Sq("c4"));
  // The map limits the next steps; an empty set allows none.
  TSquareSet only{};
  AddSquareToSet(&only, uint8_t(Sq("e5")));
  w.reach.m_mapNextSquares[uint8_t(Sq("d4"))] = only;
  EXPECT_EQ(w.Find(2, "d4", NoSquare, &first), Sq("e4"));
  EXPECT_EQ(first, Sq("e5"));
  w.reach.m_mapNextSquares[uint8_t(Sq("d4"))] = TSquareSet{};
  EXPECT_EQ(w.Find(2, "d4"), NoSquare);
}

TEST(TriangleSquare, StopRequests) {
  TWalk w;
  for (int s = 0; s < 64; ++s) {
    w.reach.m_aReachable[s] = 1;
    w.reach.m_aRouteLength[s] = -1;
  }
  w.Open({"d4", "d5", "c4"}, 1);
  const uint8_t running = w.Find(1, "d4");
  ASSERT_NE(running, NoSquare);
  TSolveControlState* control = SolveControlStateOf(w.root->board.m_pProblem);
  ASSERT_NE(control, nullptr);
  const int16_t worker = w.root->board.m_pWorkArea ? w.root->board.m_pWorkArea->m_shWorkerNumber : 0;
  // A stop aimed at another worker leaves the walk alone.
  std::thread([&] { control->RaiseControlState(ControlStopRequested, int16_t(worker + 1)); }).join();
  EXPECT_EQ(w.Find(1, "d4"), running);
  // A stop raised by another thread while a long walk runs ends it with 255.
  control->ResetForRun();
  w.Open({"d4", "d5", "c4"}, -1);  // no route anywhere: only the stop ends the walk
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    control->RaiseControlState(ControlStopRequested, -1);
  });
  EXPECT_EQ(w.Find(40, "a1"), NoSquare);
  stopper.join();
  EXPECT_EQ(w.Find(1, "d4"), NoSquare);
}

}  // namespace
