#include <gtest/gtest.h>

#include <cstdlib>

#include "board/Perft.h"
#include "search/predicates/WhiteRookSafeMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(WhiteRookSafeMoveTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"q7/1k6/8/8/4b3/8/8/R1K5 w", "", {Sq("a1")}, 0},           // every square it reaches is taken
      {"q7/1k6/8/8/8/8/8/R1K5 w", "", {Sq("a1")}, 1},             // b1 is free now
      {"5r1k/3n4/4PRP1/5P2/3B4/8/8/K7 w", "", {Sq("f6")}, 1},     // any move uncovers the bishop's check
      {"5r1k/3n4/4PRP1/5P2/8/8/8/K7 w", "", {Sq("f6")}, 0},       // f7 and f8 are both taken
      {"4k3/8/8/8/7n/8/8/R3K3 b", "h4g2", {Sq("a1")}, 0},         // a checking knight out of reach
      {"2r1k3/8/8/8/8/8/8/R3K3 b", "c8c1", {Sq("a1")}, 1},        // takes the checker
      {"2r1k3/8/8/8/5b2/8/8/R3K3 b", "c8c1", {Sq("a1")}, 0},      // the checker is defended
  };
  postable::RunTable("HasWhiteRookSafeMove", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(HasWhiteRookSafeMove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
  // In double check nothing is looked at.
  auto twice = postable::PositionOf("q7/1k6/8/8/8/8/8/R1K5 w", nullptr);
  twice.position->m_nWhiteCheck = 64;
  EXPECT_FALSE(HasWhiteRookSafeMove(twice.position, 0, 0));
}

// Out of check, with no line from the rook to the black king: the rook has a safe move exactly
// when one of its legal moves leaves it where no legal black move takes it.
TEST(WhiteRookSafeMoveTest, AgainstLegalReplies) {
  int rooks = 0, safe = 0;
  postable::ForEachPlayoutPosition(19129, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare) return;
    const int k = p->BlackKingSquare();
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != WR) continue;
      const int fd = std::abs(FileOf(s) - FileOf(k)), rd = std::abs(RankOf(s) - RankOf(k));
      if (fd == 0 || rd == 0 || fd == rd) continue;
      bool expected = false, checks = false;
      for (const TMove& m : legal) {
        if (m.from != s) continue;
        TChessboard* child = MakeChildByGenerators(p, m);
        checks = checks || child->m_nBlackCheck != NoSquare;
        bool taken = false;
        for (const TMove& reply : postable::OracleLegalMoves(child)) taken = taken || reply.to == m.to;
        expected = expected || !taken;
      }
      if (checks) continue;  // a discovered check changes which black captures are legal
      const bool got = postable::Unchanged(p, "HasWhiteRookSafeMove", [&] { return HasWhiteRookSafeMove(p, FileOf(s), RankOf(s)); });
      EXPECT_EQ(got, expected) << "rook on " << s;
      ++rooks;
      safe += expected;
    }
  });
  EXPECT_GT(rooks, 100);
  EXPECT_GT(safe, 0);
  EXPECT_LT(safe, rooks);
}

}  // namespace
