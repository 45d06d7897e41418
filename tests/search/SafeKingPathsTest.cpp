#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/SafeKingPaths.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// The squares the white king may walk over: no white man, not attacked with the king lifted.
void WalkableSquares(TChessboard* p, bool walkable[64]) {
  const int k = p->WhiteKingSquare();
  const PieceCode king = p->m_aBoard[k];
  p->m_aBoard[k] = Empty;
  for (int s = 0; s < 64; ++s)
    walkable[s] = !IsWhitePiece(p->m_aBoard[s]) && s != k && !IsSquareAttackedByBlack(p, FileOf(s), RankOf(s));
  p->m_aBoard[k] = king;
}

// A plain breadth-first search: some walk over walkable squares ends next to the target.
bool OracleReaches(const bool walkable[64], int start, int target) {
  if (KingDistance(start, target) <= 1) return true;
  bool seen[64] = {};
  std::deque<int> queue{start};
  seen[start] = true;
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    for (int t = 0; t < 64; ++t) {
      if (seen[t] || !walkable[t] || KingDistance(s, t) != 1) continue;
      if (KingDistance(t, target) <= 1) return true;
      seen[t] = true;
      queue.push_back(t);
    }
  }
  return false;
}

// Over random positions and targets: a walk found is a real walk over walkable squares ending
// with the target, and no walk is found where the plain search finds none.
TEST(SafeKingPathTest, AgainstBreadthFirstSearch) {
  int found = 0, none = 0;
  postable::ForEachPlayoutPosition(19132, 400, [&](TChessboard* p) {
    const int k = p->WhiteKingSquare();
    bool walkable[64];
    WalkableSquares(p, walkable);
    for (int target = 0; target < 64; target += 5) {
      for (const bool quick : {false, true}) {
        uint8_t path[64], attacked[64], reaches[64];
        std::memset(attacked, 255, sizeof attacked);
        std::memset(reaches, 255, sizeof reaches);
        path[0] = static_cast<uint8_t>(k);
        const bool got = postable::Unchanged(p, "FindSafeKingPath", [&] {
          return quick ? FindSafeKingPathQuick(p, 1, path, static_cast<uint8_t>(k), static_cast<uint8_t>(target), attacked, reaches)
                       : FindSafeKingPath(p, 1, path, static_cast<uint8_t>(k), static_cast<uint8_t>(target), attacked, reaches);
        });
        if (!OracleReaches(walkable, k, target)) EXPECT_FALSE(got) << "target " << target;
        if (!got || quick) continue;
        int i = 1;
        while (path[i] != target) {
          ASSERT_LT(i, 63);
          EXPECT_TRUE(walkable[path[i]]) << "target " << target << " step " << i;
          EXPECT_EQ(KingDistance(path[i - 1], path[i]), 1);
          ++i;
        }
        EXPECT_LE(KingDistance(path[i - 1], target), 1);
        found += !quick;
      }
      none += !OracleReaches(walkable, k, target);
    }
  });
  EXPECT_GT(found, 100);
  EXPECT_GT(none, 0);
}

TEST(SafeKingPathTest, Rows) {
  // The target next to the start: start, target, target.
  auto pos = postable::PositionOf("7k/8/8/8/8/8/8/K7 w", nullptr);
  uint8_t path[64], attacked[64], reaches[64];
  std::memset(attacked, 255, sizeof attacked);
  std::memset(reaches, 255, sizeof reaches);
  path[0] = Sq("a1");
  ASSERT_TRUE(FindSafeKingPath(pos.position, 1, path, Sq("a1"), Sq("b2"), attacked, reaches));
  EXPECT_EQ(path[1], Sq("b2"));
  EXPECT_EQ(path[2], Sq("b2"));
  // A target walled in by attacked squares: no walk, and every square tried is a dead end.
  auto walled = postable::PositionOf("7k/1r6/8/8/8/8/6r1/K7 w", nullptr);
  std::memset(attacked, 255, sizeof attacked);
  std::memset(reaches, 255, sizeof reaches);
  path[0] = Sq("a1");
  EXPECT_FALSE(FindSafeKingPath(walled.position, 1, path, Sq("a1"), Sq("h5"), attacked, reaches));
  for (int s = 0; s < 64; ++s) EXPECT_NE(reaches[s], 1);
}

}  // namespace
