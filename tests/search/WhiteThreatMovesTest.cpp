// White threat moves and their probes: every move threatening mate in one is listed, the pass
// probe against the plain mate oracle, and edge rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/MoveGen.h"
#include "board/Perft.h"
#include "board/SquareSets.h"
#include "search/predicates/BlackTrialCounts.h"
#include "search/sorters/MovePatterns.h"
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

// Black to move: the men with a legal move that leaves White no mate in one, by the plain
// oracle. Returns them in square order.
std::vector<int> OracleUnrefutedMen(TChessboard* p) {
  std::vector<int> men;
  const std::vector<TMove> legal = postable::OracleLegalMoves(p);
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    for (const TMove& m : legal) {
      if (m.from != s) continue;
      TChessboard* child = MakeChildByGenerators(p, m);
      if (!oracle::WhiteMates(child, 1)) {
        men.push_back(s);
        break;
      }
    }
  }
  return men;
}

TEST(WhiteThreatMoves, UnrefutedBlackMenEqualOracle) {
  int positions = 0, listed = 0;
  postable::ForEachPlayoutPosition(157, 1500, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    ++positions;
    TSquareSet set{};
    const int n = postable::Unchanged(p, "ListBlackMenWithUnrefutedMove", [&] { return ListBlackMenWithUnrefutedMove(p, &set); });
    const std::vector<int> expected = OracleUnrefutedMen(p);
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    ASSERT_EQ(set.m_nCount, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(set.m_aSquares[i], expected[i]);
    listed += n;
  });
  EXPECT_GT(positions, 500);
  EXPECT_GT(listed, 1000);
}

// Every listed move is a threat move after which Black is mated at once, or, not in check,
// cannot take the moved man and keeps only its king with a move escaping a mate in one.
TEST(WhiteThreatMoves, OnlyKingMobileMovesAgainstOracle) {
  int positions = 0, listed = 0;
  postable::ForEachPlayoutPosition(158, 800, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    ++positions;
    TMove out[MaxMoves], threats[MaxMoves];
    const int n = postable::Unchanged(p, "ListWhiteMovesLeavingOnlyBlackKingMobile",
                                      [&] { return ListWhiteMovesLeavingOnlyBlackKingMobile(p, out); });
    const int t = ListWhiteThreatMoves(p, 0, threats);
    std::vector<TMove> listedMoves(out, out + n);
    for (const TMove& m : listedMoves) {
      ++listed;
      ASSERT_TRUE(std::any_of(threats, threats + t, [&](const TMove& x) { return SameThreatMove(x, m); }));
      TChessboard* child = MakeChildByGenerators(p, m);
      if (child->m_nBlackCheck != NoSquare) {
        EXPECT_TRUE(postable::OracleLegalMoves(child).empty());
        continue;
      }
      const std::vector<int> men = OracleUnrefutedMen(child);
      ASSERT_EQ(men.size(), 1u);
      EXPECT_EQ(men[0], child->BlackKingSquare());
    }
  });
  EXPECT_GT(positions, 300);
  EXPECT_GT(listed, 0);
}

TEST(WhiteThreatMoves, OnlyKingMobileRows) {
  // The back-rank mate is listed: Black in check cannot escape.
  postable::RunTable("ListWhiteMovesLeavingOnlyBlackKingMobile",
                     {{"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) {
                       TMove out[MaxMoves];
                       const int n = ListWhiteMovesLeavingOnlyBlackKingMobile(p, out);
                       bool mate = false;
                       for (int i = 0; i < n; ++i) mate = mate || (out[i].from == Sq("a1") && out[i].to == Sq("a8"));
                       return int(mate);
                     });
}

TEST(WhiteThreatMoves, BlockingPawnAndPromotionCoverRows) {
  postable::RunTable("HasBlackPawnWithCoveredPromotion",
                     {{"k7/8/8/8/8/8/8/K7 w - - 0 1", "", {7}, 0},
                      // The bishop covers d1 beside the pawn's c-file.
                      {"k7/8/8/8/8/2p2b2/8/K7 w - - 0 1", "", {7}, 1},
                      {"k7/8/8/8/8/2p2b2/8/K7 w - - 0 1", "", {2}, 0},   // the lowest pawn skipped, none after
                      {"k7/8/8/8/2p5/5b2/8/K7 w - - 0 1", "", {7}, 0}},  // the lowest pawn too high
                     [](TChessboard* p, const TCase& c) { return int(HasBlackPawnWithCoveredPromotion(p, c.Arg(0))); });
  postable::RunTable("TryRookOnBlockingPawnSquare",
                     {// The pawn stands on the black king's file.
                      {"k7/8/p7/8/8/8/8/R3K3 w - - 0 1", "", {Sq("a2")}, Sq("a6")},
                      {"k7/1p6/p7/8/8/8/8/R3K3 w - - 0 1", "", {Sq("a2")}, 0},   // defended by the b-pawn
                      {"1k6/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("a2")}, 0},      // no pawn on the file
                      {"k7/8/p7/8/8/8/8/4K3 w - - 0 1", "", {Sq("a2")}, 0}},     // no white rook
                     [](TChessboard* p, const TCase& c) { return int(TryRookOnBlockingPawnSquare(p, c.Arg(0))); });
}

// The rook trial leaves the record as it was on every path; a found square holds a black pawn on
// the given square's file. A found guard keeps White's mate in one away by the plain oracle.
TEST(WhiteThreatMoves, RookTrialAndGuardOnPlayouts) {
  int found = 0, guards = 0;
  postable::ForEachPlayoutPosition(1157, 400, [&](TChessboard* p) {
    for (int s = 8; s < 24; ++s) {
      const int got = postable::Unchanged(p, "TryRookOnBlockingPawnSquare", [&] { return TryRookOnBlockingPawnSquare(p, s); });
      if (!got) continue;
      ++found;
      EXPECT_EQ(FileOf(got), FileOf(s));
      EXPECT_EQ(p->m_aBoard[got], BP);
    }
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int t = 0; t < 64; t += 3) {
      if (!postable::Unchanged(p, "CanBlackGuardSquareAvoidingMateInOne", [&] { return CanBlackGuardSquareAvoidingMateInOne(p, t); }))
        continue;
      ++guards;
      bool witnessed = false;
      for (const TMove& m : legal) {
        PieceCode after[64];
        postable::ApplyToRawBoard(p, m, after);
        if (!testboards::OracleAttackedBy(after, t, false)) continue;
        if (!oracle::WhiteMates(MakeChildByGenerators(p, m), 1)) witnessed = true;
        if (witnessed) break;
      }
      EXPECT_TRUE(witnessed) << "square " << t;
    }
  });
  EXPECT_GT(found, 0);
  EXPECT_GT(guards, 100);
}

}  // namespace
