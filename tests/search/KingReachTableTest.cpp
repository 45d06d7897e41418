// The king reach table: square states on hand positions (attacked squares, black pawns the king
// may take first, pinned and defended pawns), the settling of squares that need routes, the
// cache entry and the found square, and the depth look-up with its stop.
#include <gtest/gtest.h>

#include <cstring>

#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/predicates/KingReachTable.h"
#include "search/services/KingReach.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TSpecialHeuristicRecord RecordFor(uint8_t target, uint8_t figure = NoSquare, uint8_t figure2 = NoSquare,
                                  PieceCode code = Empty) {
  TSpecialHeuristicRecord r{};
  r.m_nFirstSquare = figure;
  r.m_nSecondSquare = figure2;
  r.m_nPieceCode = code;
  r.m_aAfterSquares[0] = target;
  r.m_aAfterSquares[1] = 0;
  return r;
}

// Runs op with the remaining plies set to `plies` (same side to move), restored afterwards.
template <typename Op>
auto WithPlies(TChessboard* p, int plies, Op op) {
  const uint16_t saved = p->m_shPliesLeft;
  p->m_shPliesLeft = static_cast<uint16_t>(plies);
  auto answer = op();
  p->m_shPliesLeft = saved;
  return answer;
}

using Builder = TKingReachTable (*)(TChessboard*, TKingReachTable*, TSpecialHeuristicRecord*, TKingDependencyMap*);

// args: the tested square, the target; the state the full builder gives the square. Every
// builder must agree on these rows (their marches differ only in deeper continuations).
TEST(KingReachTable, SquareStates) {
  const std::vector<TCase> rows = {
      // Black is stalemated by Qc7: squares the black king attacks and the queen's own square are
      // closed, the target is open, an empty square away from the king is open.
      {"k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "", {Sq("b7"), Sq("e4")}, KingSquareClosed},
      {"k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "", {Sq("c7"), Sq("e4")}, KingSquareClosed},
      {"k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "", {Sq("e4"), Sq("e4")}, KingSquareOpen},
      {"k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "", {Sq("f2"), Sq("e4")}, KingSquareOpen},
      {"k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "", {Sq("c1"), Sq("e4")}, KingSquareOpen},
      // A lone black pawn on e5: the squares it attacks are usable after taking it; its own
      // square is open.
      {"k7/2Q5/8/4p3/8/8/8/2K5 w - - 0 1", "", {Sq("d4"), Sq("h1")}, KingSquareAfterPawnCapture},
      {"k7/2Q5/8/4p3/8/8/8/2K5 w - - 0 1", "", {Sq("f4"), Sq("h1")}, KingSquareAfterPawnCapture},
      {"k7/2Q5/8/4p3/8/8/8/2K5 w - - 0 1", "", {Sq("e5"), Sq("h1")}, KingSquareOpen},
      // The pawn defended by another: closed.
      {"k7/2Q5/3p4/4p3/8/8/8/2K5 w - - 0 1", "", {Sq("d4"), Sq("h1")}, KingSquareClosed},
      {"k7/2Q5/3p4/4p3/8/8/8/2K5 w - - 0 1", "", {Sq("f4"), Sq("h1")}, KingSquareClosed},
      // The pawn pinned on the long diagonal by Bg2: c4 lies off the pin line (closed), e4 on it
      // (the pawn may be taken first).
      {"k7/2Q5/8/3p4/8/8/6B1/2K5 w - - 0 1", "", {Sq("c4"), Sq("h1")}, KingSquareClosed},
      {"k7/2Q5/8/3p4/8/8/6B1/2K5 w - - 0 1", "", {Sq("e4"), Sq("h1")}, KingSquareAfterPawnCapture},
      // Squares on the 7th and 8th rank attacked by a pawn are never taken over.
      {"k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "", {Sq("h8"), Sq("e4")}, KingSquareOpen},
  };
  for (const Builder build : {BuildKingReachTable, BuildKingReachTableMode1, BuildKingReachTableMode0}) {
    postable::RunTable("BuildKingReachTable", rows, [build](TChessboard* p, const TCase& c) {
      TSpecialHeuristicRecord record = RecordFor(static_cast<uint8_t>(c.Arg(1)));
      TKingReachTable table;
      TKingDependencyMap map;
      const TKingReachTable got = build(p, &table, &record, &map);
      EXPECT_EQ(std::memcmp(&got, &table, sizeof got), 0);
      EXPECT_EQ(table.m_nRouteLength, 0);
      return int(table.m_aSquareState[c.Arg(0)]);
    });
  }
}

TEST(KingReachTable, FigureSquaresTargetAndFoundSquare) {
  auto t = postable::PositionOf("k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "");
  TChessboard* p = t.position;
  // The figure squares are closed even when the target is one of them.
  TSpecialHeuristicRecord record = RecordFor(Sq("c7"), Sq("c7"), Sq("d7"), WQ);
  TKingReachTable table;
  TKingDependencyMap map;
  BuildKingReachTable(p, &table, &record, &map);
  EXPECT_EQ(table.m_aSquareState[Sq("c7")], KingSquareClosed);
  EXPECT_EQ(table.m_aSquareState[Sq("d7")], KingSquareClosed);

  // The table goes into the problem's cache; the found square is one king step from the target.
  record = RecordFor(Sq("e4"));
  BuildKingReachTable(p, &table, &record, &map);
  TKingReachCache* cache = KingReachCacheOf(p->m_pProblem);
  ASSERT_NE(cache, nullptr);
  EXPECT_GE(cache->Size(), 1u);
  const uint8_t found = FoundKingSquareOf(&record);
  ASSERT_LT(found, 64);
  EXPECT_EQ(std::max(std::abs(FileOf(found) - 4), std::abs(RankOf(found) - 3)), 1);

  // One ply left: no depth is searched, nothing is found.
  auto t1 = postable::PositionOf("k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "");
  record = RecordFor(Sq("e4"));
  WithPlies(t1.position, 1, [&] { return BuildKingReachTable(t1.position, &table, &record, &map); });
  EXPECT_EQ(FoundKingSquareOf(&record), NoSquare);
  // Three plies: depth 1 only.
  record = RecordFor(Sq("e4"));
  WithPlies(t1.position, 3, [&] { return BuildKingReachTable(t1.position, &table, &record, &map); });
  EXPECT_LT(FoundKingSquareOf(&record), 64);
}

TEST(KingReachTable, RebuildOpensTheCachedSettledSquares) {
  // A deep cache record for this board remembers b7 as settled (from c3). With one ply left no
  // square is found, so the table is rebuilt with b7 open although the black king guards it.
  auto t = postable::PositionOf("k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "");
  TChessboard* p = t.position;
  TSpecialHeuristicRecord record = RecordFor(Sq("e4"));
  TKingReachHeuristic heuristic;
  heuristic.m_nTarget = Sq("e4");
  heuristic.m_bActive = true;
  heuristic.m_pRecord = &record;
  int8_t classes[64];
  std::memset(classes, 1, sizeof classes);
  KingReachCacheOf(p->m_pProblem)->Store(p, classes, NoSquare, NoSquare, Sq("e4"),
                                         {uint16_t(Sq("b7") << 8 | Sq("c3"))}, heuristic);
  TKingReachTable table;
  TKingDependencyMap map;
  for (const Builder build : {BuildKingReachTable, BuildKingReachTableMode1, BuildKingReachTableMode0}) {
    WithPlies(p, 1, [&] { return build(p, &table, &record, &map); });
    EXPECT_EQ(table.m_aSquareState[Sq("b7")], KingSquareOpen);
    EXPECT_EQ(table.m_aSquareState[Sq("a7")], KingSquareClosed);
    EXPECT_EQ(FoundKingSquareOf(&record), NoSquare);
  }
  // Without the cache's squares the same build keeps b7 closed.
  auto fresh = postable::PositionOf("k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "");
  WithPlies(fresh.position, 1, [&] { return BuildKingReachTable(fresh.position, &table, &record, &map); });
  EXPECT_EQ(table.m_aSquareState[Sq("b7")], KingSquareClosed);
}

TEST(KingReachTable, SelectedByTheWorkAreaVariant) {
  auto t = postable::PositionOf("k7/2Q5/8/8/8/8/8/2K5 w - - 0 1", "");
  TSolverWorkArea* area = t.position->m_pWorkArea;
  ASSERT_NE(area, nullptr);
  const struct {
    uint8_t variant;
    TKingReachTableBuilder builder;
  } cases[] = {{0, BuildKingReachTableMode0}, {1, BuildKingReachTableMode1}, {2, BuildKingReachTable},
               {7, BuildKingReachTable}};
  for (const auto& c : cases) {
    area->m_nKingRouteVariant = c.variant;
    EXPECT_EQ(SelectKingReachTableBuilder(t.position), c.builder) << int(c.variant);
  }
}

TSquareSet SetOf(std::initializer_list<const char*> squares) {
  TSquareSet set;
  ClearSquareSet(&set);
  for (const char* s : squares) AddSquareToSet(&set, Sq(s));
  return set;
}

// A table open everywhere but a wall on the d file (d1 to d8) closing off the a to c files.
TKingReachTable WalledTable() {
  TKingReachTable table{};
  std::memset(table.m_aSquareState, KingSquareOpen, 64);
  for (int r = 0; r < 8; ++r) table.m_aSquareState[SquareOf(3, r)] = KingSquareClosed;
  return table;
}

TEST(KingReachTable, PendingSquaresSettleThroughRoutes) {
  auto t = postable::PositionOf("7k/8/8/8/8/8/8/7K w - - 0 1", "");
  TChessboard* p = t.position;
  TKingReachTable table = WalledTable();
  table.m_aSquareState[Sq("f4")] = KingSquareClosed;  // pending squares start closed
  table.m_aSquareState[Sq("a1")] = KingSquareClosed;
  TKingDependencyMap pending, settled;
  // f4 has a route from g5; a1 only from b2 and d4 only from c3, both behind the wall.
  pending[int8_t(Sq("a1"))] = SetOf({"b2"});
  pending[int8_t(Sq("f4"))] = SetOf({"b2", "g5"});
  pending[int8_t(Sq("d4"))] = SetOf({"c3"});
  SettleKingReachDependencies(p, &table, Sq("h8"), &pending, &settled);
  EXPECT_EQ(table.m_aSquareState[Sq("f4")], KingSquareOpen);
  EXPECT_EQ(table.m_aSquareState[Sq("a1")], KingSquareClosed);  // no dependency square has a route
  EXPECT_EQ(table.m_aSquareState[Sq("d4")], KingSquareClosed);
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled.count(int8_t(Sq("f4"))), 1u);
  EXPECT_EQ(pending.size(), 2u);

  // A square that opens the wall lets a square behind it settle on the next walk.
  table = WalledTable();
  table.m_aSquareState[Sq("a1")] = KingSquareClosed;
  pending.clear();
  settled.clear();
  pending[int8_t(Sq("a1"))] = SetOf({"b2"});   // walked first, settles only once d4 is open
  pending[int8_t(Sq("d4"))] = SetOf({"e4"});
  SettleKingReachDependencies(p, &table, Sq("h8"), &pending, &settled);
  EXPECT_EQ(table.m_aSquareState[Sq("d4")], KingSquareOpen);
  EXPECT_EQ(table.m_aSquareState[Sq("a1")], KingSquareOpen);
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(settled.size(), 2u);

  // Without a target every pending square settles on its first dependency.
  table = WalledTable();
  table.m_aSquareState[Sq("a1")] = KingSquareClosed;
  pending.clear();
  settled.clear();
  pending[int8_t(Sq("a1"))] = SetOf({"b2"});
  SettleKingReachDependencies(p, &table, NoSquare, &pending, &settled);
  EXPECT_EQ(table.m_aSquareState[Sq("a1")], KingSquareOpen);
  EXPECT_TRUE(pending.empty());
}

TEST(KingReachTable, DepthLookUpAndStop) {
  auto t = postable::PositionOf("7k/8/8/8/8/8/8/K7 w - - 0 1", "");
  TChessboard* p = t.position;
  TKingReachRecord entry;
  entry.m_nReached = 3;
  entry.m_aReached[0] = Sq("a1");
  entry.m_aReached[1] = Sq("b2");
  entry.m_aReached[2] = Sq("c3");
  entry.m_aRouteLength[Sq("a1")] = 2;
  entry.m_aRouteLength[Sq("b2")] = 1;
  entry.m_aRouteLength[Sq("c3")] = 0;
  TSquareList list;
  ClearSquareList(&list);
  uint8_t count = 9;
  EXPECT_EQ(FindKingReachSquareAtDepth(p, 1, Sq("c3"), &entry, &list, Sq("c3"), &count), Sq("b2"));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(FindKingReachSquareAtDepth(p, 2, Sq("c3"), &entry, &list, Sq("c3"), nullptr), Sq("a1"));
  EXPECT_EQ(FindKingReachSquareAtDepth(p, 3, Sq("c3"), &entry, &list, Sq("c3"), &count), NoSquare);
  EXPECT_EQ(count, 0);
  // The avoided square is skipped.
  EXPECT_EQ(FindKingReachSquareAtDepth(p, 1, Sq("c3"), &entry, &list, Sq("b2"), nullptr), NoSquare);

  TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  ASSERT_NE(control, nullptr);
  control->ResetForRun();
  control->RequestStopAll();
  EXPECT_EQ(FindKingReachSquareAtDepth(p, 1, Sq("c3"), &entry, &list, Sq("c3"), nullptr), NoSquare);
  control->ResetForRun();
}

}  // namespace
