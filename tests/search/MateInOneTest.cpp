// Mate in one against an oracle built from the make-move routines, and known positions.
#include <gtest/gtest.h>

#include "search/moves/MateInOne.h"
#include "search/moves/PerftMakeMove.h"
#include "problems/Heuristics.h"
#include "problems/WorkArea.h"
#include "tests/board/CopyMakeBoards.h"

using copymake::MateInOneOracle;
using copymake::Play;
using copymake::Root;

namespace {

// The white-to-move nodes of the perft trees: every node to depth 3, and a sample of the
// nodes at depth 4 (the root is given seven plies so that the oracle's replies keep plies).
TEST(MateInOne, AgreesWithTheOracleOnPerftTrees) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "8/2p5/3p4/KP5r/1R3p2/4P1k1/6P1/8 w - -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
  };
  for (const char* fen : fens) {
    auto root = Root(fen, 7);
    int nodes = 0, mates = 0, index = 0;
    WalkTreeByMakeMove(&root->board, 4, [&](TChessboard* p) {
      if (!p->WhiteToMove()) return;
      if (p->m_shPliesLeft < 4 && ++index % 97 != 0) return;
      const bool expected = MateInOneOracle(p);
      const TChessboard before = *p;
      EXPECT_EQ(IsMateInOne(p), expected) << fen << " after " << int(p->m_LastMove.from) << "-" << int(p->m_LastMove.to);
      EXPECT_EQ(0, std::memcmp(&before, p, sizeof before)) << "position changed";
      ++nodes;
      mates += expected;
    });
    EXPECT_GT(nodes, 0);
    (void)mates;
  }
}

struct KnownCase {
  const char* name;
  const char* fen;
  bool mate;
};

const KnownCase kKnown[] = {
    {"back rank", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", true},
    {"back rank covered", "6k1/5ppp/8/8/8/8/8/r5K1 w - -", false},
    {"queen protected by king", "k7/8/1K6/8/8/8/8/2Q5 w - -", true},
    {"lone queen far from its king", "k7/8/8/2Q5/8/8/8/1K6 w - -", false},
    {"bare kings", "k7/8/8/8/8/8/8/K7 w - -", false},
    {"short castling mates", "4rkr1/4p1p1/8/8/8/8/8/4K2R w K -", true},
    {"long castling mates", "2rkr3/2p1p3/8/8/8/8/8/R3K3 w Q -", true},
    {"only castling mates", "8/p7/8/8/8/2N1Pk1P/3P3P/4K2R w K -", true},
    {"only castling would mate, no right", "8/p7/8/8/8/2N1Pk1P/3P3P/4K2R w - -", false},
    {"knight promotion only", "6br/5Ppk/6pp/8/8/8/8/K7 w - -", true},
    {"discovered mate", "k7/8/1K6/N7/8/8/8/R7 w - -", true},
    {"white in check, capture of the checker mates", "R3r1k1/5ppp/8/8/8/8/8/4K3 w - -", true},
    {"white in check, no mating evasion", "R3r1k1/6pp/8/8/8/8/8/4K3 w - -", false},
    {"white mated", "8/8/8/8/8/5k2/5q2/5K2 w - -", false},
    {"king and pawns, one flight", "8/8/8/4k3/8/2P1K3/8/8 w - -", false},
};

TEST(MateInOne, KnownPositions) {
  for (const KnownCase& c : kKnown) {
    SCOPED_TRACE(c.name);
    auto root = Root(c.fen, 3);
    EXPECT_EQ(IsMateInOne(&root->board), c.mate) << c.name;
    EXPECT_EQ(MateInOneOracle(&root->board), c.mate) << c.name << " (oracle)";
  }
}

TEST(MateInOne, CastlingNeedsTheRightOfTheLine) {
  // Only castling mates here (the king on g1 takes g2 away); the rook move to f1 does not.
  // The rook leaves h1 and comes back: the line holds a move to h1 and castling is gone.
  const char* fen = "8/p7/8/8/8/2N1Pk1P/3P3P/4K2R w K -";
  auto root = Root(fen, 7);
  EXPECT_TRUE(IsMateInOne(&root->board));
  TChessboard *a, *b, *c, *d;
  ASSERT_EQ(Play(&root->board, "h1g1", &a), 1);
  ASSERT_EQ(Play(a, "a7a6", &b), 1);
  ASSERT_EQ(Play(b, "g1h1", &c), 1);
  ASSERT_EQ(Play(c, "a6a5", &d), 1);
  EXPECT_FALSE(IsMateInOne(d));
  EXPECT_FALSE(MateInOneOracle(d));
  root->problem.m_aMovedSquares[root->problem.m_nMovedSquares++] = 4;
  EXPECT_FALSE(IsMateInOne(&root->board));
}

TEST(MateInOne, FastRejectionNeedsEnoughFlights) {
  // One rook next to the black king: three flights do not reject.
  auto root = Root("8/8/3R4/4k3/8/8/8/4K3 w - -", 3);
  EXPECT_EQ(IsMateInOne(&root->board), MateInOneOracle(&root->board));
  // The flag of the search switches the rejection off; the answer stays the oracle's.
  root->board.m_shFlags |= PF_SkipFlightCountRejection;
  EXPECT_EQ(IsMateInOne(&root->board), MateInOneOracle(&root->board));
}

TEST(MateInOne, OneColourPlayAppliesToFullTrials) {
  // Rxa8 mates, but a8 is a light square: in dark-squares-only play the capture, a full
  // trial, is not allowed.
  auto root = Root("r5k1/5ppp/8/8/8/8/8/R5K1 w - -", 3);
  root->board.m_nOneColourPlay |= 2;
  EXPECT_FALSE(IsMateInOne(&root->board));
  root->board.m_nOneColourPlay = (root->board.m_nOneColourPlay & ~3) | 1;
  EXPECT_TRUE(IsMateInOne(&root->board));
  // A quiet rook check is tried in place, without the restrictions.
  auto quiet = Root("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 3);
  quiet->board.m_nOneColourPlay |= 2;
  EXPECT_TRUE(IsMateInOne(&quiet->board));
}

TEST(MateInOne, ThreatAfterABlackPass) {
  auto root = Root("6k1/5ppp/8/8/8/8/8/R5K1 b - -", 4);
  EXPECT_TRUE(IsMateInOneThreat(&root->board));
  auto none = Root("6k1/5pp1/7p/8/8/8/8/R5K1 b - -", 4);
  EXPECT_FALSE(IsMateInOneThreat(&none->board));
}

TEST(MateAfterEveryReply, MateStalemateAndDraws) {
  // Checkmate: no reply at all.
  auto mated = Root("R5k1/5ppp/8/8/8/8/8/6K1 b - -", 4);
  EXPECT_TRUE(IsBlackMatedAfterEveryReply(&mated->board));
  EXPECT_TRUE(IsBlackMatedAfterEveryLegalReply(&mated->board));
  // Stalemate.
  auto stale = Root("k7/8/1Q6/8/8/8/8/K7 b - -", 4);
  EXPECT_FALSE(IsBlackMatedAfterEveryReply(&stale->board));
  EXPECT_FALSE(IsBlackMatedAfterEveryLegalReply(&stale->board));
  // Every reply of the cornered king allows a mate.
  auto lost = Root("k7/2K5/8/8/8/8/8/1Q6 b - -", 4);
  EXPECT_TRUE(IsBlackMatedAfterEveryReply(&lost->board));
  EXPECT_TRUE(IsBlackMatedAfterEveryLegalReply(&lost->board));
  // A reply that leaves White unable to mate (the king takes the last white figure).
  auto draw = Root("8/8/8/3kB3/8/8/8/K1NN4 b - -", 6);
  EXPECT_FALSE(IsBlackMatedAfterEveryReply(&draw->board));
}

}  // namespace
