#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "search/services/KingReach.h"
#include "tests/board/PositionFixtures.h"
#include "tests/search/SearchRoots.h"

namespace {

using fixtures::Pos;

uint8_t Sq(const char* name) { return SquareOf(name[0] - 'a', name[1] - '1'); }

TKingReachCache::TKey KeyOf(const TChessboard& b, uint8_t sqA, uint8_t sqB, bool* removed,
                            const TKingReachHeuristic& h = {}) {
  TKingReachCache::TKey key;
  *removed = TKingReachCache::MakeKey(&key, sqA, sqB, &b, h);
  return key;
}

TEST(KingReachTest, Keys) {
  bool removed = false;
  // The white king's square does not matter.
  const TChessboard a = Pos("4k3/8/8/3n4/8/8/8/K7"), b = Pos("4k3/8/8/3n4/8/8/8/7K");
  EXPECT_EQ(KeyOf(a, Sq("h4"), Sq("h5"), &removed), KeyOf(b, Sq("h4"), Sq("h5"), &removed));
  EXPECT_FALSE(removed);
  TKingReachCache::TKey plain;
  std::memcpy(plain.data(), a.m_aBoard, 64);
  plain[Sq("a1")] = Empty;
  EXPECT_EQ(KeyOf(a, Sq("h4"), Sq("h5"), &removed), plain);

  const struct {
    const char* field;
    const char* sqA;
    const char* sqB;
    const char* cleared;  // null: nothing but the white king
  } cases[] = {
      {"4k3/8/8/3n4/8/8/8/K7", "d5", "h5", "d5"},   // a black figure on sqA
      {"4k3/8/8/3n4/8/8/8/K7", "h5", "d5", "d5"},   // on sqB
      {"4k3/8/8/3p4/8/8/8/K7", "d5", "h5", nullptr},  // pawns stay
      {"4k3/8/8/8/4b3/8/8/K7", "a5", "d5", nullptr},  // diagonal neighbour off sqA's file and rank: stays
      {"4k3/8/8/8/4b3/8/8/K7", "e1", "d5", "e4"},   // diagonal neighbour on sqA's file
      {"4k3/8/8/4r3/8/8/8/K7", "a1", "d5", "e5"},   // orthogonal neighbour off sqA's lines
      {"4k3/8/8/4r3/8/8/8/K7", "a5", "d5", nullptr},  // on sqA's rank: stays
      {"4k3/8/8/4n3/8/8/8/K7", "a1", "d5", nullptr},  // a knight next to sqB: stays
  };
  for (const auto& c : cases) {
    const TChessboard p = Pos(c.field);
    TKingReachCache::TKey expected;
    std::memcpy(expected.data(), p.m_aBoard, 64);
    expected[Sq("a1")] = Empty;
    if (c.cleared) expected[Sq(c.cleared)] = Empty;
    const auto key = KeyOf(p, Sq(c.sqA), Sq(c.sqB), &removed);
    EXPECT_EQ(key, expected) << c.field << " " << c.sqA << " " << c.sqB;
    EXPECT_EQ(removed, c.cleared != nullptr) << c.field;
  }
  // The special heuristic's piece goes, wherever sqA and sqB are.
  TKingReachHeuristic h;
  h.m_nFirstSquare = Sq("c3");
  h.m_nSecondSquare = Sq("f6");
  h.m_nPieceCode = BB;
  const TChessboard p = Pos("4k3/8/5b2/3n4/8/8/8/K7");
  const auto key = KeyOf(p, Sq("d5"), Sq("h5"), &removed, h);
  EXPECT_TRUE(removed);
  EXPECT_EQ(key[Sq("f6")], Empty);
  EXPECT_EQ(key[Sq("d5")], BN);
  h.m_nPieceCode = BQ;  // not found, no locator: nothing is cleared
  KeyOf(p, Sq("d5"), Sq("h5"), &removed, h);
  EXPECT_FALSE(removed);

  // Keys order as eight little-endian words.
  TKingReachCache::TKey low{}, high{};
  low[0] = 1;
  high[7] = 1;
  EXPECT_TRUE(TKingReachCache::TKeyLess()(low, high));
  EXPECT_FALSE(TKingReachCache::TKeyLess()(high, low));
  high[7] = 0;
  high[8] = 1;
  EXPECT_TRUE(TKingReachCache::TKeyLess()(high, low));  // the first word decides
}

TEST(KingReachTest, WalkAndPawnGuards) {
  const struct {
    const char* field;
    std::set<const char*> open;    // class 1
    std::set<const char*> guarded; // class -1
    std::set<std::string> visited;
  } cases[] = {
      // d4 is guarded by the pawn on e5 unless the walk went over e5.
      {"k7/8/4K3/4p3/8/8/8/8", {"e5"}, {"d4"}, {"e6", "e5", "d4"}},
      {"k7/8/4K3/3Pp3/8/8/8/8", {"d5"}, {"d4"}, {"e6", "d5"}},
      {"k7/8/4K3/3P4/8/8/8/8", {"d5"}, {"d4"}, {"e6", "d5", "d4"}},
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.field);
    int8_t classes[64] = {};
    for (const char* s : c.open) classes[Sq(s)] = 1;
    for (const char* s : c.guarded) classes[Sq(s)] = KingReachGuarded;
    uint8_t visited[65] = {};
    uint8_t path[64];
    const uint8_t king = p.WhiteKingSquare();
    EnumerateKingReach(&p, visited, FileOf(king), RankOf(king), classes, path, 0);
    std::set<std::string> got;
    for (int i = 0; i < visited[64]; ++i) got.insert(std::string{char('a' + FileOf(visited[i])), char('1' + RankOf(visited[i]))});
    EXPECT_EQ(got, c.visited) << c.field;
  }
}

// Every square open except the d-file.
void WallOnTheDFile(int8_t classes[64]) {
  for (int s = 0; s < 64; ++s) classes[s] = FileOf(s) == 3 ? 0 : 1;
}

TEST(KingReachTest, RecordsExtendAndRebuild) {
  // The record mechanics, measured by the plain walk (no limit from the moves left).
  const TKingRouteMeasure previous = SetKingRouteMeasure(&ShortestKingRoute);
  struct Restore {
    TKingRouteMeasure m;
    ~Restore() { SetKingRouteMeasure(m); }
  } restore{previous};
  TKingReachCache cache;
  TKingReachHeuristic h;
  h.m_nTarget = Sq("a8");
  int8_t classes[64];
  WallOnTheDFile(classes);
  TChessboard west = Pos("7k/8/8/8/8/8/8/K7");
  west.m_shPliesLeft = 5;
  cache.Store(&west, classes, Sq("h7"), Sq("h6"), h.m_nTarget, {}, h);
  ASSERT_EQ(cache.Size(), 1u);
  TKingReachRecord* record = cache.Find(&west, Sq("h7"), Sq("h6"), h);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_nReached, 24);  // files a to c
  EXPECT_EQ(record->m_bShallow, 1);
  EXPECT_EQ(record->m_aRouteLength[Sq("a1")], 7);
  EXPECT_EQ(record->m_aFirstStep[Sq("a1")], Sq("a2"));
  EXPECT_EQ(record->m_aRouteLength[Sq("a7")], 1);
  EXPECT_EQ(record->m_aFirstStep[Sq("a7")], Sq("a8"));
  EXPECT_EQ(record->m_aRouteLength[Sq("h1")], -1);  // not reached

  // The same key with the king behind the wall: the record grows; no route to a8 from there.
  TChessboard east = Pos("7k/8/8/8/8/8/8/6K1");
  EXPECT_EQ(cache.Find(&east, Sq("h7"), Sq("h6"), h), record);
  EXPECT_EQ(record->m_nReached, 24 + 32);
  EXPECT_EQ(record->m_aRouteLength[Sq("h1")], 0);

  // A record built with few plies left is rebuilt by the next store; one built deeper is kept.
  int8_t open[64];
  std::fill(std::begin(open), std::end(open), 1);
  west.m_shPliesLeft = 21;
  cache.Store(&west, open, Sq("h7"), Sq("h6"), h.m_nTarget, {}, h);
  EXPECT_EQ(cache.Find(&west, Sq("h7"), Sq("h6"), h), record);  // assigned in place
  EXPECT_EQ(record->m_bShallow, 0);
  EXPECT_EQ(record->m_nReached, 64);
  EXPECT_EQ(record->m_aRouteLength[Sq("h1")], 7);
  west.m_shPliesLeft = 5;
  cache.Store(&west, classes, Sq("h7"), Sq("h6"), h.m_nTarget, {}, h);
  EXPECT_EQ(record->m_nReached, 64);
  EXPECT_EQ(record->m_bShallow, 0);
  // Replace always rebuilds.
  cache.Replace(&west, classes, Sq("h7"), Sq("h6"), h.m_nTarget, {7}, h);
  EXPECT_EQ(record->m_nReached, 24);
  EXPECT_EQ(record->m_Memo, std::set<uint16_t>{7});
  EXPECT_EQ(cache.Size(), 1u);

}

TEST(KingReachTest, FindOrBuild) {
  TKingReachCache cache;
  TChessboard p = Pos("7k/8/8/8/8/8/8/K7");
  TKingReachHeuristic h;
  h.m_nTarget = Sq("a8");
  static int calls = 0;
  calls = 0;
  const TKingSquareMapBuilder builder = [](TChessboard*, int8_t classes[64]) {
    ++calls;
    WallOnTheDFile(classes);
  };
  // No active heuristic: nothing is built.
  EXPECT_EQ(cache.FindOrBuild(&p, Sq("h7"), Sq("h6"), h, builder), nullptr);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cache.Size(), 0u);
  h.m_bActive = true;
  h.m_nFirstSquare = h.m_nSecondSquare = NoSquare;
  TKingReachRecord* record = cache.FindOrBuild(&p, NoSquare, NoSquare, h, builder);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(record->m_nReached, 24);
  EXPECT_EQ(cache.FindOrBuild(&p, NoSquare, NoSquare, h, builder), record);
  EXPECT_EQ(calls, 1);
  cache.Clear();
  EXPECT_EQ(cache.Find(&p, NoSquare, NoSquare, h), nullptr);
}

}  // namespace

TEST(KingReachTest, TheProblemOwnsItsCache) {
  auto root = searchtest::MakeRoot("8/8/8/8/3k4/8/8/K7 w - - 0 1", 5);
  TChessProblem& problem = root->problem;
  EXPECT_EQ(KingReachCacheOf(nullptr), nullptr);
  TKingReachCache* cache = KingReachCacheOf(&problem);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(KingReachCacheOf(&problem), cache);  // made once
  {
    // Threads asking at once for the cache of a fresh problem all get the same one.
    auto fresh = searchtest::MakeRoot("8/8/8/8/3k4/8/8/K7 w - - 0 1", 5);
    std::vector<TKingReachCache*> got(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
      threads.emplace_back([&, i] { got[i] = KingReachCacheOf(&fresh->problem); });
    for (std::thread& t : threads) t.join();
    for (TKingReachCache* c : got) EXPECT_EQ(c, got[0]);
    EXPECT_NE(got[0], nullptr);
  }
  int8_t classes[64];
  std::memset(classes, 1, sizeof classes);
  cache->Store(&root->board, classes, NoSquare, NoSquare, 27, {}, TKingReachHeuristic{});
  ASSERT_EQ(cache->Size(), 1u);
  {
    // A working copy gets its own copy of the records.
    TChessProblem copy(problem);
    TKingReachCache* copied = KingReachCacheOf(&copy);
    ASSERT_NE(copied, cache);
    EXPECT_EQ(copied->Size(), 1u);
  }
  EXPECT_EQ(cache->Size(), 1u);
  problem.ResetForSolving(1);  // a new run starts empty
  EXPECT_EQ(cache->Size(), 0u);
}
