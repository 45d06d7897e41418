// The white-move sorter's tablebase filter over a fake cache (no network).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Move.h"
#include "board/Perft.h"
#include "online/Tablebase.h"
#include "problems/Fen.h"
#include "search/sorters/TablebaseFilter.h"
#include "search/services/SolutionAnalysis.h"
#include "problems/Problem.h"
#include "tests/search/SearchRoots.h"

namespace {

TablebaseMove TbMove(const char* coord, int8_t wdl, int16_t dtm, uint8_t dtz = 3) {
  const TMove m = perftboards::Coord(coord);
  TablebaseMove t;
  t.m_nFrom = m.from;
  t.m_nTo = m.to;
  t.m_nPromotion = m.Promotion();
  t.m_nWdl = wdl;
  t.m_shDtm = dtm;
  t.m_nDtz = dtz;
  return t;
}

TablebaseAnswer Answer(std::vector<TablebaseMove> moves) {
  TablebaseAnswer a;
  a.m_shMoveCount = static_cast<int16_t>(moves.size());
  a.m_Moves = std::move(moves);
  return a;
}

std::vector<std::string> Names(const TMove* moves, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(SquareName(moves[i].from) + SquareName(moves[i].to));
  return out;
}

}  // namespace

TEST(TablebaseFilter, KeysAndSelection) {
  searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 4);  // 7 plies
  TChessboard* p = &root->board;
  const TablebaseAnswer a = Answer({TbMove("a1a7", -1, -6, 5), TbMove("a1a8", -1, -7, 6), TbMove("a1a2", -1, -12),
                                    TbMove("a1a3", -1, -32768), TbMove("e1d1", 0, -32768), TbMove("e1f1", 1, 0)});
  TTablebaseDistanceMap map;
  ASSERT_TRUE(MapTablebaseAnswerByDistance(&a, &map, p));
  EXPECT_EQ(map[7].size(), 2u);  // dtm -6 and -7 both give 7
  EXPECT_EQ(map[13].size(), 1u);
  EXPECT_EQ(map[TablebaseWinUnknown].size(), 1u);
  EXPECT_EQ(map[0].size(), 1u);
  EXPECT_EQ(map[TablebaseLoss].size(), 1u);
  EXPECT_TRUE(HasTablebaseDistance(map));
  EXPECT_FALSE(MapTablebaseAnswerByDistance(nullptr, &map, p));
  TablebaseAnswer failed;
  EXPECT_FALSE(MapTablebaseAnswerByDistance(&failed, &map, p));

  // Kept: the wins within 7 plies and the win at an unknown distance; scores from dtz.
  TMove moves[] = {perftboards::Coord("a1a2"), perftboards::Coord("a1a7"), perftboards::Coord("e1d1"),
                   perftboards::Coord("a1a3"), perftboards::Coord("a1a8"), perftboards::Coord("e1f1")};
  const uint8_t n = ApplyTablebaseAnswerToMoves(p, moves, 6, map);
  EXPECT_EQ(Names(moves, n), std::vector<std::string>({"a1a7", "a1a3", "a1a8"}));
  EXPECT_EQ(moves[0].score, 5);
  EXPECT_EQ(moves[2].score, 6);
}

TEST(TablebaseFilter, OnlyDrawsOrLossesLeaveTheListAlone) {
  searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 4);
  TChessboard* p = &root->board;
  const TablebaseAnswer a = Answer({TbMove("a1a7", 0, -32768), TbMove("e1d1", 1, 0)});
  TTablebaseDistanceMap map;
  ASSERT_TRUE(MapTablebaseAnswerByDistance(&a, &map, p));
  EXPECT_FALSE(HasTablebaseDistance(map));
  TMove moves[] = {perftboards::Coord("a1a7"), perftboards::Coord("e1d1")};
  EXPECT_EQ(ApplyTablebaseAnswerToMoves(p, moves, 2, map), 2);
}

TEST(TablebaseFilter, EnPassantCaptureIsKept) {
  searchtest::Root root = searchtest::MakeRoot("4k3/3p4/8/4P3/8/8/8/R3K3 w - - 0 1", 4);
  TChessboard* p = MakeChildByGenerators(MakeChildByGenerators(&root->board, perftboards::Coord("a1a2")),
                                         perftboards::Coord("d7d5"));
  const TablebaseAnswer a = Answer({TbMove("a2a8", -1, -3)});
  TTablebaseDistanceMap map;
  ASSERT_TRUE(MapTablebaseAnswerByDistance(&a, &map, p));
  ASSERT_EQ(map[TablebaseNoOutcome].size(), 1u);
  TMove moves[] = {perftboards::Coord("e5d6"), perftboards::Coord("a2a3"), perftboards::Coord("a2a8")};
  const uint8_t n = ApplyTablebaseAnswerToMoves(p, moves, 3, map);
  EXPECT_EQ(Names(moves, n), std::vector<std::string>({"e5d6", "a2a8"}));
  EXPECT_EQ(moves[0].score, 255);
}

TEST(TablebaseFilter, RootMovesOrderedByDistance) {
  searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 6);  // 11 plies
  TChessboard* p = &root->board;
  const TablebaseAnswer a = Answer({TbMove("a1a7", -1, -8), TbMove("a1a6", -1, -4), TbMove("e1d2", -1, -32768)});
  TTablebaseDistanceMap map;
  ASSERT_TRUE(MapTablebaseAnswerByDistance(&a, &map, p));
  TMove moves[] = {perftboards::Coord("e1d2"), perftboards::Coord("a1a7"), perftboards::Coord("a1a6"),
                   perftboards::Coord("a1b1")};
  int32_t counter = -1;
  const uint8_t n = ApplyTablebaseAnswerToRootMoves(p, moves, 4, map, &counter);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(Names(moves, n), std::vector<std::string>({"a1a6", "a1a7", "e1d2"}));
  EXPECT_EQ(moves[0].score, 5 / 2 + 1);
}

TEST(TablebaseFilter, ProbeUsesTheCacheOnly) {
  const int16_t saved = g_shLichessLevels;
  ASSERT_TRUE(SetTablebaseServer("127.0.0.1:9"));  // never reached by a correct probe
  ClearTablebaseCache();
  g_shLichessLevels = 3;
  {
    // Eight units: never asked, so nothing (not even a placeholder) enters the cache.
    searchtest::Root root = searchtest::MakeRoot("4k3/ppppp3/8/8/8/8/8/R3K3 w - - 0 1", 4);
    EXPECT_EQ(ProbeOnlineTablebase(&root->board), 0);
    EXPECT_FALSE(FindTablebaseCacheEntry(&root->board).has_value());
  }
  {
    // A cached position is answered from the cache.
    searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 4);
    const std::string key = GetFen(&root->board, false);
    std::string underscored = key;
    for (char& c : underscored)
      if (c == ' ') c = '_';
    TablebaseAnswerMap()[underscored] = Answer({TbMove("a1a7", -1, -3)});
    EXPECT_EQ(ProbeOnlineTablebase(&root->board), 0);
    const auto cached = FindTablebaseCacheEntry(&root->board);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->m_shMoveCount, 1);
  }
  g_shLichessLevels = -1;
  {
    searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/8/R2QK3 w - - 0 1", 4);
    EXPECT_EQ(ProbeOnlineTablebase(&root->board), 0);
    EXPECT_FALSE(FindTablebaseCacheEntry(&root->board).has_value());
  }
  ClearTablebaseCache();
  g_shLichessLevels = saved;
  SetTablebaseServer(DefaultTablebaseServer);
}

TEST(TablebaseFilter, SolutionPrinterFilterOverAFakeCache) {
  const int16_t saved = g_shLichessLevels;
  ASSERT_TRUE(SetTablebaseServer("127.0.0.1:9"));  // never reached: the answer is cached
  ClearTablebaseCache();
  g_shLichessLevels = -1;
  searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 4);  // 7 plies
  TChessboard* p = &root->board;
  std::string key = GetFen(p, false);
  for (char& c : key)
    if (c == ' ') c = '_';
  TablebaseAnswerMap()[key] = Answer({TbMove("a1a7", -1, -4, 5), TbMove("a1a2", -1, -12), TbMove("e1d1", 0, -32768)});
  auto candidates = [] {
    return std::vector<TMove>{perftboards::Coord("e1d1"), perftboards::Coord("a1a2"), perftboards::Coord("a1a7")};
  };
  bool shorter = true;
  // Online queries off: nothing changes.
  std::vector<TMove> moves = candidates();
  EXPECT_EQ(FilterByOnlineTablebase(p, moves.data(), 3, &shorter), 3);
  EXPECT_FALSE(shorter);
  EXPECT_EQ(Names(moves.data(), 3), std::vector<std::string>({"e1d1", "a1a2", "a1a7"}));
  // The problem's own level turns them on: the mate in 5 plies is kept and is shorter than 7.
  root->problem.m_shLichessLevelsOption = 2;
  moves = candidates();
  const uint8_t n = FilterByOnlineTablebase(p, moves.data(), 3, &shorter);
  EXPECT_TRUE(shorter);
  EXPECT_EQ(Names(moves.data(), n), std::vector<std::string>({"a1a7"}));
  EXPECT_EQ(moves[0].score, 5 / 2 + 1);
  // A failed query's placeholder: nothing changes.
  searchtest::Root other = searchtest::MakeRoot("4k3/8/8/8/8/8/8/R2K4 w - - 0 1", 4);
  other->problem.m_shLichessLevelsOption = 2;
  std::string otherKey = GetFen(&other->board, false);
  for (char& c : otherKey)
    if (c == ' ') c = '_';
  TablebaseAnswerMap()[otherKey] = TablebaseAnswer{};
  moves = {perftboards::Coord("d1e1"), perftboards::Coord("a1a7")};
  EXPECT_EQ(FilterByOnlineTablebase(&other->board, moves.data(), 2, &shorter), 2);
  EXPECT_FALSE(shorter);
  // Eight units: not asked.
  searchtest::Root crowded = searchtest::MakeRoot("4k3/pppp4/8/8/8/8/8/R3K3 w - - 0 1", 4);
  crowded->problem.m_shLichessLevelsOption = 2;
  moves = {perftboards::Coord("a1a7")};
  EXPECT_EQ(FilterByOnlineTablebase(&crowded->board, moves.data(), 1, &shorter), 1);
  EXPECT_FALSE(FindTablebaseCacheEntry(&crowded->board).has_value());
  ClearTablebaseCache();
  g_shLichessLevels = saved;
  SetTablebaseServer(DefaultTablebaseServer);
}
