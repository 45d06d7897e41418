// The promotion loss test on table rows, and the unfrozen attacker tests and the first free
// white attacker against the plain rules on playouts.
#include <gtest/gtest.h>

#include "search/predicates/PromotionLoss.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

TEST(PromotionLoss, Rows) {
  postable::RunTable("IsPromotedPieceLost",
                     {// Two black rooks on the new queen: lost at once.
                      {"r1r4k/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", {}, 1},
                      // Only the black king next to it, nothing of White's covering it: lost.
                      {"8/kP6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", {}, 1},
                      // Taken by the king but covered by a white rook, no black piece on it: the
                      // black list is empty, so it counts as lost whatever the defence.
                      {"8/kP6/8/8/8/8/8/1R2K3 w - - 0 1", "b7b8q", {}, 1},
                      // Attacked by one rook, defended by a rook, the black king far: the rook on
                      // a8 can be taken back in the parent position by the white rook on a1.
                      {"r6k/1P6/8/8/8/8/8/R3K3 w - - 0 1", "b7b8q", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(IsPromotedPieceLost(p)); });
}

bool OracleFree(const TChessboard* p, int from, int to) { return !testboards::OraclePinnedFor(p->m_aBoard, from, to); }

TEST(PromotionLoss, AttackerTestsEqualThePlainRulesOnPlayouts) {
  int compared = 0;
  postable::ForEachPlayoutPosition(8123, 3000, [&](TChessboard* p) {
    for (int s = 0; s < 64; ++s) {
      bool kinds[4] = {false, false, false, false};  // knight, bishop, rook, queen
      bool white = false;
      for (int a = 0; a < 64; ++a) {
        const PieceCode c = p->m_aBoard[a];
        if (c == Empty || a == s || !testboards::OracleAttacks(p->m_aBoard, a, s)) continue;
        if (IsWhitePiece(c)) {
          white = white || c == WK || OracleFree(p, a, s);
          continue;
        }
        const int k = c == BN ? 0 : c == BB ? 1 : c == BR ? 2 : c == BQ ? 3 : -1;
        if (k >= 0 && OracleFree(p, a, s)) kinds[k] = true;
      }
      const int f = FileOf(s), r = RankOf(s);
      ASSERT_EQ(IsSquareAttackedByUnfrozenBlackKnight(p, f, r), kinds[0]) << GetFen(p, true) << " " << s;
      ASSERT_EQ(IsSquareAttackedByUnfrozenBlackBishop(p, f, r), kinds[1]) << GetFen(p, true) << " " << s;
      ASSERT_EQ(IsSquareAttackedByUnfrozenBlackRook(p, f, r), kinds[2]) << GetFen(p, true) << " " << s;
      ASSERT_EQ(IsSquareAttackedByUnfrozenBlackQueen(p, f, r), kinds[3]) << GetFen(p, true) << " " << s;
      uint8_t found = 200;
      const uint8_t got = FindUnpinnedWhiteAttacker(p, f, r, &found);
      ASSERT_EQ(got != 0, white) << GetFen(p, true) << " " << s;
      if (got) ASSERT_TRUE(IsWhitePiece(p->m_aBoard[found]) && testboards::OracleAttacks(p->m_aBoard, found, s));
      ++compared;
    }
  });
  EXPECT_GT(compared, 150000);
}

}  // namespace
