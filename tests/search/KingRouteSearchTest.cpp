#include <gtest/gtest.h>

#include <random>

#include "board/BoardTables.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/SearchServices.h"
#include "search/control/KingRouteSearch.h"
#include "search/services/KingReach.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// The map a king-march test would hand over: white men closed, squares a black pawn attacks
// under the pawn rule, every other square open.
void MapOfPosition(const TChessboard* p, uint8_t map[64]) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    map[s] = IsWhitePiece(c) && c != WK ? KingRouteClosed : 1;
  }
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    for (const int df : {-1, 1}) {
      const int f = FileOf(s) + df, r = RankOf(s) - 1;
      if (IsOnBoard(f, r) && map[SquareOf(f, r)] != KingRouteClosed) map[SquareOf(f, r)] = KingRoutePawnGuarded;
    }
  }
}

bool IsKingWalk(const uint8_t* route, int squares, int from, int to, const uint8_t* map) {
  if (squares < 1 || route[0] != from || route[squares - 1] != to) return false;
  for (int i = 1; i < squares; ++i) {
    if (map[route[i]] == KingRouteClosed) return false;
    if (std::max(std::abs(FileOf(route[i]) - FileOf(route[i - 1])), std::abs(RankOf(route[i]) - RankOf(route[i - 1]))) != 1)
      return false;
  }
  return true;
}

// Arguments: from, to, plies left (0: the table's own).
TEST(KingRouteSearchTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1"), Sq("a1")}, 1},                 // start = target
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1"), Sq("h8")}, 8},                 // straight diagonal
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1"), Sq("h1")}, 8},
      {"7k/8/8/8/8/1NN5/2N5/K7 w", "", {Sq("a1"), Sq("h8")}, 10},           // round the knights by a3
      {"7k/8/8/8/NN6/1N6/1N6/KN6 w", "", {Sq("a1"), Sq("h8")}, NoKingRoute},  // shut in
      {"7k/8/8/8/4K3/8/NNN5/N1N5 w", "", {Sq("e4"), Sq("b1")}, NoKingRoute},  // target closed off
      {"7k/8/8/8/1p6/8/8/K7 w", "", {Sq("a1"), Sq("a3")}, 5},               // a3 only after passing b4
      {"7k/8/8/8/1p6/8/8/K7 w", "", {Sq("a1"), Sq("a2")}, 2},
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1"), Sq("f1"), 9}, 6},              // 9 plies: six squares at most
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1"), Sq("g1"), 9}, NoKingRoute},
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1"), Sq("c3"), 3}, 3},
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1"), Sq("d4"), 3}, NoKingRoute},
  };
  postable::RunTable("FindKingRoute", rows, [](TChessboard* p, const postable::TCase& c) {
    const uint16_t plies = p->m_shPliesLeft;
    if (c.Arg(2)) p->m_shPliesLeft = static_cast<uint16_t>(c.Arg(2));
    uint8_t map[64], route[64];
    MapOfPosition(p, map);
    const int from = c.Arg(0), to = c.Arg(1);
    const uint8_t n = FindKingRoute(p, FileOf(from), RankOf(from), FileOf(to), RankOf(to), map, route, 0, nullptr, NoKingRoute);
    p->m_shPliesLeft = plies;
    if (n < 128) EXPECT_TRUE(IsKingWalk(route, n, from, to, map)) << postable::Describe(c);
    return static_cast<int>(n);
  });
}

TEST(KingRouteSearchTest, PawnSquareEnteredFirst) {
  auto t = postable::PositionOf("7k/8/8/8/1p6/8/8/K7 w", nullptr);
  uint8_t map[64], route[64];
  MapOfPosition(t.position, map);
  ASSERT_EQ(FindKingRoute(t.position, 0, 0, 0, 2, map, route, 0, nullptr, NoKingRoute), 5);
  const std::vector<uint8_t> walk(route, route + 5);
  EXPECT_EQ(walk[3], Sq("b4"));  // the pawn is taken before a3 is entered
  EXPECT_EQ(walk[4], Sq("a3"));
}

// Random maps without pawn-guarded squares: the same length as a plain breadth-first walk, a
// valid route, and 255 exactly where the moves left do not reach.
TEST(KingRouteSearchTest, AgreesWithBreadthFirstWalk) {
  auto t = postable::PositionOf("7k/8/8/8/8/8/8/K7 w", nullptr);
  TChessboard* p = t.position;
  ASSERT_NE(p->m_pWorkArea, nullptr);
  std::mt19937 rng(1717);
  int compared = 0, limited = 0;
  for (int trial = 0; trial < 400; ++trial) {
    uint8_t map[64];
    bool usable[64];
    const int openPercent = 45 + static_cast<int>(rng() % 50);
    for (int s = 0; s < 64; ++s) {
      usable[s] = static_cast<int>(rng() % 100) < openPercent;
      map[s] = usable[s] ? 1 : KingRouteClosed;
    }
    const int from = static_cast<int>(rng() % 64), to = static_cast<int>(rng() % 64);
    uint8_t walk[64], route[64];
    const int plain = from == to ? 1 : FindShortestKingWalk(FileOf(from), RankOf(from), FileOf(to), RankOf(to), usable, walk);

    p->m_pWorkArea->m_bKingRouteUnlimited = 1;
    const uint8_t free = FindKingRoute(p, FileOf(from), RankOf(from), FileOf(to), RankOf(to), map, route, 0, nullptr, NoKingRoute);
    EXPECT_EQ(free, plain ? plain : NoKingRoute) << trial;
    if (free < 128) EXPECT_TRUE(IsKingWalk(route, free, from, to, map)) << trial;

    p->m_pWorkArea->m_bKingRouteUnlimited = 0;
    p->m_shPliesLeft = static_cast<uint16_t>(1 + rng() % 20);
    const int limit = KingRouteSquareLimit(p);
    const uint8_t bounded = FindKingRoute(p, FileOf(from), RankOf(from), FileOf(to), RankOf(to), map, route, 0, nullptr, NoKingRoute);
    const bool within = plain && plain <= limit + 1;
    EXPECT_EQ(bounded, within ? plain : NoKingRoute) << trial;
    compared += plain > 0;
    limited += plain > 0 && !within;
  }
  p->m_shPliesLeft = p->m_shPliesAtRoot;
  EXPECT_GT(compared, 100);
  EXPECT_GT(limited, 20);
}

TEST(KingRouteSearchTest, AllowedNextSquares) {
  auto t = postable::PositionOf("7k/8/8/8/8/8/8/K7 w", nullptr);
  uint8_t map[64], route[64];
  MapOfPosition(t.position, map);
  TKingRouteChoices choices;
  choices.m_Steps[Sq("a1")].Add(Sq("b1"));
  ASSERT_EQ(FindKingRoute(t.position, 0, 0, 0, 2, map, route, 0, &choices, NoKingRoute), 4);
  EXPECT_EQ(route[1], Sq("b1"));
  // No allowed step leads on: no route.
  choices.m_Steps[Sq("b1")].Add(Sq("c1"));
  choices.m_Steps[Sq("c1")].Add(Sq("b1"));
  EXPECT_EQ(FindKingRoute(t.position, 0, 0, 0, 2, map, route, 0, &choices, NoKingRoute), NoKingRoute);
  // A known bound no route beats: the bound comes back.
  EXPECT_EQ(FindKingRoute(t.position, 0, 0, 7, 7, map, route, 0, nullptr, 8), 8);
}

TEST(KingRouteSearchTest, StopRequestEndsTheSearch) {
  auto t = postable::PositionOf("7k/8/8/8/8/8/8/K7 w", nullptr);
  uint8_t map[64], route[64];
  MapOfPosition(t.position, map);
  TSolveControlState* control = SolveControlStateOf(t.position->m_pProblem);
  ASSERT_NE(control, nullptr);
  control->ResetForRun();
  EXPECT_EQ(FindKingRoute(t.position, 0, 0, 7, 7, map, route, 0, nullptr, NoKingRoute), 8);
  control->RequestStopAll();
  EXPECT_EQ(FindKingRoute(t.position, 0, 0, 7, 7, map, route, 0, nullptr, NoKingRoute), NoKingRoute);
  // A stop aimed at another worker does not concern this one.
  control->ResetForRun();
  control->RaiseControlState(ControlStopRequested, 5);
  EXPECT_EQ(FindKingRoute(t.position, 0, 0, 7, 7, map, route, 0, nullptr, NoKingRoute), 8);
  control->ResetForRun();
}

TEST(KingRouteSearchTest, ReachCacheMeasuresByTheRouteSearch) {
  const TKingRouteMeasure installed = SetKingRouteMeasure(nullptr);
  EXPECT_EQ(installed, &SearchKingRoute);
  SetKingRouteMeasure(installed);
  auto t = postable::PositionOf("7k/8/8/8/1p6/8/8/K7 w", nullptr);
  TKingReachRecord record;
  for (int s = 0; s < 64; ++s) record.m_aClasses[s] = 1;
  record.m_aClasses[Sq("a3")] = KingReachGuarded;
  record.m_aClasses[Sq("c3")] = KingReachGuarded;
  uint8_t route[64];
  EXPECT_EQ(SearchKingRoute(t.position, 0, 0, 0, 2, &record, route), 4);  // steps: by b4
  EXPECT_EQ(SearchKingRoute(t.position, 0, 0, 0, 1, &record, route), 1);
  t.position->m_shPliesLeft = 3;                                          // two squares before the target
  EXPECT_EQ(SearchKingRoute(t.position, 0, 0, 0, 2, &record, route), 0);
  t.position->m_shPliesLeft = t.position->m_shPliesAtRoot;
}

}  // namespace
