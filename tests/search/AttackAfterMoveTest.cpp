// Black moves after which the moved man attacks a square, and the fork moves on two squares,
// against generate-and-filter with the raw-board attack oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "search/predicates/AttackAfterMove.h"
#include "search/predicates/MovesOntoSquare.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

// The man of the legal move attacks t from its destination (a pawn stays a pawn; a move onto t
// attacks nothing).
bool OracleMovedManAttacks(const TChessboard* p, const TMove& m, int t) {
  if (m.to == t) return false;
  PieceCode after[64];
  postable::ApplyToRawBoard(p, m, after);
  after[m.to] = p->m_aBoard[m.from];
  return testboards::OracleAttacks(after, m.to, t);
}

std::vector<int> Keys(const TMove* moves, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(moves[i].from * 64 + moves[i].to);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AttackAfterMove, ListsEqualGenerateAndFilter) {
  std::mt19937 rng(139);
  int listed = 0, forks = 0;
  postable::ForEachPlayoutPosition(1391, 1500, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int k = 0; k < 4; ++k) {
      const int a = static_cast<int>(rng() % 64), b = static_cast<int>(rng() % 64);
      if (a == b) continue;
      TMove moves[MaxMoves];
      const uint8_t n = postable::Unchanged(p, "ListBlackMovesToAttackSquare", [&] {
        return ListBlackMovesToAttackSquare(p, FileOf(a), RankOf(a), moves, uint8_t(b));
      });
      std::vector<TMove> want, wantForks;
      for (const TMove& m : legal) {
        if (m.from != b && OracleMovedManAttacks(p, m, a)) {
          want.push_back(m);
          if (OracleMovedManAttacks(p, m, b)) wantForks.push_back(m);
        }
      }
      for (const TMove& m : legal)
        if (m.from != a && OracleMovedManAttacks(p, m, b) && OracleMovedManAttacks(p, m, a)) wantForks.push_back(m);
      EXPECT_EQ(Keys(moves, n), Keys(want.data(), int(want.size()))) << GetFen(p, true) << " " << a << " " << b;
      TMove fork[2 * MaxMoves];
      const uint16_t f = ListBlackForkMovesOnTwoSquares(p, uint8_t(a), uint8_t(b), fork);
      EXPECT_EQ(Keys(fork, f), Keys(wantForks.data(), int(wantForks.size()))) << GetFen(p, true) << " " << a << " " << b;
      listed += n;
      forks += f;
    }
  });
  EXPECT_GT(listed, 500);
  EXPECT_GT(forks, 20);
}

TEST(AttackAfterMove, MoveOntoTheSquareAttacksNothing) {
  auto pos = postable::PositionOf("4k3/8/8/8/8/8/4K3/r7 b - - 0 1", "");
  EXPECT_FALSE(DoesMovedManAttackSquare(pos.position, Sq("a4"), MakeMove(Sq("a1"), Sq("a4"))));
  EXPECT_TRUE(DoesMovedManAttackSquare(pos.position, Sq("a8"), MakeMove(Sq("a1"), Sq("a4"))));
  // The square it left counts as empty: from d1 the rook sees a1 past b1.
  auto left = postable::PositionOf("4k3/8/8/8/8/8/4K3/1r6 b - - 0 1", "");
  EXPECT_TRUE(DoesMovedManAttackSquare(left.position, Sq("a1"), MakeMove(Sq("b1"), Sq("d1"))));
}

}  // namespace
