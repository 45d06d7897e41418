// Tests of the queen-against-rook search: captures after every reply, pawn pushes attacking a
// square, and the order of White's queen moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/predicates/QueenAgainstRook.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(QueenAgainstRook, CaptureAfterEveryReply) {
  const std::vector<TCase> rows = {
      // Mate: true; stalemate: false.
      {"R6k/6pp/8/8/8/8/8/6K1 b - - 0 1", "", {Sq("g7")}, 1},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", {Sq("h8")}, 0},
      // The knight is followed to b3 and c2; a king move leaves it on a1.
      {"7k/8/8/8/8/8/8/n2QK3 b - - 0 1", "", {Sq("a1")}, 1},
      // With the queen behind its own king the knight on a1 is out of reach.
      {"7k/8/8/8/8/8/8/n3K2Q b - - 0 1", "", {Sq("a1")}, 0},
  };
  postable::RunTable("CanWhiteCaptureAfterEveryReply", rows,
                     [](TChessboard* p, const TCase& c) { return int(CanWhiteCaptureAfterEveryReply(p, uint8_t(c.Arg(0)))); });
}

// A true answer means White has a legal capture of the man after every legal reply (raw oracle).
TEST(QueenAgainstRook, CaptureAfterEveryReplyOnPlayouts) {
  int truths = 0;
  postable::ForEachPlayoutPosition(16124, 600, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> replies = postable::OracleLegalMoves(p);
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s]) || KindOf(p->m_aBoard[s]) == KindKing) continue;
      if (!postable::Unchanged(p, "CanWhiteCaptureAfterEveryReply", [&] { return CanWhiteCaptureAfterEveryReply(p, s); })) continue;
      ++truths;
      for (const TMove& r : replies) {
        const uint8_t target = r.from == s ? r.to : s;
        TChessboard* child = MakeChildByGenerators(p, r);
        bool capture = false;
        for (const TMove& w : postable::OracleLegalMoves(child)) capture |= w.to == target;
        ASSERT_TRUE(capture) << "square " << int(s) << " reply " << int(r.from) << "-" << int(r.to);
      }
    }
  });
  EXPECT_GT(truths, 5);
}

TEST(QueenAgainstRook, PawnPushAttacks) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/3p4/8/8/8/4K3 b - - 0 1", "", {Sq("e3")}, 1},
      {"4k3/8/8/3p4/3P4/8/8/4K3 b - - 0 1", "", {Sq("e3")}, 0},
      // The double step counts for a 4th-rank square only.
      {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e4")}, 1},
      {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e3")}, 0},
      {"4k3/3p4/3N4/8/8/8/8/4K3 b - - 0 1", "", {Sq("e4")}, 0},
      {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("c5")}, 1},
      // From the 6th rank up: false.
      {"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e6")}, 0},
      // Pinned along a diagonal: no push; pinned along the king's file: the push is fine.
      {"k7/8/8/3p4/8/8/6B1/4K3 b - - 0 1", "", {Sq("e3")}, 0},
      {"3k4/8/8/3p4/8/8/8/3RK3 b - - 0 1", "", {Sq("e3")}, 1},
  };
  postable::RunTable("CanBlackPawnAttackSquareByPush", rows,
                     [](TChessboard* p, const TCase& c) { return int(CanBlackPawnAttackSquareByPush(p, uint8_t(c.Arg(0)))); });
}

TEST(QueenAgainstRook, QueenMoveOrder) {
  // Qd8 mates, Qxc6 takes the rook safely, Qa8+ is a safe check met by Rc8, Kh2 is quiet and
  // Kg2 steps into the knight's reach.
  postable::TTablePosition pos = postable::PositionOf("7k/6pp/2r5/3Q4/8/4n3/8/R6K w - - 0 1", "");
  std::vector<TMove> moves;
  for (const char* m : {"h1g2", "h1h2", "d5a8", "d5c6", "d5d8"}) moves.push_back(perftboards::Coord(m));
  const int legal = postable::Unchanged(pos.position, "ScoreAndSortQueenMoves",
                                        [&] { return int(ScoreAndSortQueenMoves(pos.position, moves.data(), uint8_t(moves.size()))); });
  EXPECT_EQ(legal, 4);
  std::string order;
  for (const TMove& m : moves) order += std::to_string(m.SignedScore()) + " ";
  const std::vector<const char*> expected = {"d5d8", "d5c6", "d5a8", "h1h2", "h1g2"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(SameMove(moves[i], perftboards::Coord(expected[i]))) << i << ": " << order;
  EXPECT_EQ(order, "-128 -64 -32 0 127 ");
}

}  // namespace
