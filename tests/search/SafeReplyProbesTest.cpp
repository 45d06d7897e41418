// Single-safe-reply and every-reply probes: edge rows and the every-reply probe against the
// plain mate oracle.
#include <gtest/gtest.h>

#include <vector>

#include "board/Perft.h"
#include "search/PositionTests.h"
#include "search/predicates/SafeReplyProbes.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Single-safe-reply answers: 100 * classify + 10 * find.
int Probe(TChessboard* p) {
  TMove classified{0, 0, 0, 0}, found{0, 0, 0, 0};
  const int c = ClassifySafeReplies(p, &classified);
  const int f = FindSingleSafeReply(p, &found);
  if (c == 1) EXPECT_EQ(classified.to, found.to);
  return 100 * c + 10 * f;
}

TEST(SafeReplyProbes, EdgeRows) {
  postable::RunTable("ClassifySafeReplies/FindSingleSafeReply",
                     {// Checkmated: 2 and false.
                      {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "", {}, 200},
                      // Stalemated: 0 and false.
                      {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", "", {}, 0},
                      // The only reply, Kb8, is mated at once: none safe.
                      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "", {}, 200},
                      // A bare white king cannot mate: the first reply ends the probe.
                      {"k7/8/8/8/8/8/8/6K1 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return Probe(p); });
  TMove reply{0, 0, 0, 0};
  // Two safe replies (the evasions b7, then b8): 0, the reply holds the second.
  auto two = postable::PositionOf("k7/8/8/8/8/8/8/R5K1 b - - 0 1", "");
  EXPECT_EQ(ClassifySafeReplies(two.position, &reply), 0);
  EXPECT_EQ(reply.to, Sq("b8"));
  // Few men. The probe finds every mate in two and maybe not every mate in three, so its safe
  // replies lie between those without a mate in three and those without a mate in two.
  for (const char* fen : {"7k/p4K2/8/8/8/8/8/6R1 b - - 0 1", "7k/p7/5K2/8/8/8/8/6R1 b - - 0 1",
                          "k7/p7/2K5/8/8/8/8/1R6 b - - 0 1", "7k/8/5K2/8/8/8/8/6R1 b - - 0 1",
                          "k7/8/1K6/8/8/8/8/7R b - - 0 1"}) {
    auto pos = postable::PositionOf(fen, "");
    std::vector<TMove> noMateInThree, noMateInTwo;
    for (const TMove& m : postable::OracleLegalMoves(pos.position)) {
      TChessboard* child = MakeChildByGenerators(pos.position, m);
      if (!oracle::WhiteMates(child, 3)) noMateInTwo.push_back(m);
      if (!oracle::WhiteMates(child, 5)) noMateInThree.push_back(m);
    }
    const uint8_t c = ClassifySafeReplies(pos.position, &reply);
    if (noMateInTwo.empty()) EXPECT_EQ(c, 2) << fen;
    if (noMateInThree.size() >= 2) EXPECT_EQ(c, 0) << fen;
    if (noMateInThree.size() == 1 && noMateInTwo.size() == 1) {
      EXPECT_EQ(c, 1) << fen;
      EXPECT_EQ(reply.to, noMateInTwo[0].to) << fen;
    }
    EXPECT_EQ(FindSingleSafeReply(pos.position, &reply), c == 1) << fen;
  }
  postable::RunTable("IsBlackMatedInTwoAfterEveryReply",
                     {{"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "", {}, 1},
                      {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", "", {}, 0},
                      {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(IsBlackMatedInTwoAfterEveryReply(p)); });
}

// Black to move: every legal reply lets White mate in two (checkmate counts, stalemate not).
TEST(SafeReplyProbes, EveryReplyProbeEqualsOracle) {
  int positions = 0, mated = 0;
  postable::ForEachPlayoutPosition(205, 160, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    bool expected = !legal.empty() || p->m_nBlackCheck != NoSquare;
    for (const TMove& m : legal)
      if (expected) expected = oracle::WhiteMates(MakeChildByGenerators(p, m), 3);
    EXPECT_EQ(postable::Unchanged(p, "AreBlackRepliesAllMatedInTwo", [&] { return AreBlackRepliesAllMatedInTwo(p); }), expected)
        << GetFen(p, true);
    ++positions;
    mated += expected;
  }, 60);
  EXPECT_GT(positions, 60);
}

}  // namespace
