// White threat moves and their probes: every move threatening mate in one is listed, the pass
// probe against the plain mate oracle, and edge rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/MoveGen.h"
#include "board/Perft.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteThreatMoves.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

bool SameThreatMove(const TMove& a, const TMove& b) { return a.from == b.from && a.to == b.to && (a.flags & 31) == (b.flags & 31); }

TEST(WhiteThreatMoves, MateInOneThreatsAreListedAndPassProbeEqualsOracle) {
  int threats = 0, probes = 0;
  postable::ForEachPlayoutPosition(157, 500, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    TMove listed[MaxMoves];
    const int n = postable::Unchanged(p, "ListWhiteThreatMoves", [&] { return int(ListWhiteThreatMoves(p, 0, listed)); });
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int i = 0; i < n; ++i)
      EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const TMove& m) { return SameThreatMove(m, listed[i]); })) << GetFen(p, true);
    for (const TMove& m : legal) {
      TChessboard* child = MakeChildByGenerators(p, m);
      if (child->m_nBlackCheck != NoSquare) continue;
      TChessboard* pass = PassOnChildCopy(child);
      ASSERT_NE(pass, nullptr);
      const bool threat = oracle::WhiteMates(pass, 1);
      EXPECT_EQ(ThreatensMateInOneAfterPass(child), threat) << GetFen(child, true);
      ++probes;
      if (!threat) continue;
      ++threats;
      EXPECT_TRUE(std::any_of(listed, listed + n, [&](const TMove& l) { return SameThreatMove(l, m); }))
          << GetFen(p, true) << " " << int(m.from) << "-" << int(m.to);
    }
  }, 30);
  EXPECT_GT(threats, 50);
  EXPECT_GT(probes, 1000);
}

TEST(WhiteThreatMoves, Rows) {
  // The rook to the seventh threatens Rh8 mate from a square the black king cannot reach.
  postable::RunTable("HasWhiteThreatMoveWithUncapturableMan",
                     {{"k7/8/1K6/8/8/8/8/6R1 w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(HasWhiteThreatMoveWithUncapturableMan(p)); });
  postable::RunTable("HasSafeOrMatingThreatMove",
                     {{"k7/8/1K6/8/8/8/8/6R1 w - - 0 1", "", {}, 1}, {"k7/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(HasSafeOrMatingThreatMove(p)); });
  postable::RunTable("ThreatensMateInOneAfterPass",
                     {{"k7/8/1K6/8/8/8/8/6R1 b - - 0 1", "", {}, 1},
                      {"k7/8/1K6/8/8/8/8/R7 b - - 0 1", "", {}, 0}},  // in check: false
                     [](TChessboard* p, const TCase&) { return int(ThreatensMateInOneAfterPass(p)); });
  // The stop square is the destination of Black's first reply: 0 without trying the others.
  auto pos = postable::PositionOf("k7/8/8/8/8/8/7K/r7 b - - 0 1", "");
  TMove first[PieceMoveCapacity];
  ASSERT_GT(GenerateBlackPieceMoves(pos.position, Sq("a1"), first), 0);
  EXPECT_FALSE(CanBlackReplyGuardSquare(pos.position, Sq("d4"), first[0].to));
  EXPECT_TRUE(CanBlackReplyGuardSquare(pos.position, Sq("d4"), Sq("h8")));
}

}  // namespace
