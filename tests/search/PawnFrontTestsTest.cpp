// The white pawn tests against the black king near it: table cases and the position left as it was.
#include <gtest/gtest.h>

#include "problems/Fen.h"
#include "search/predicates/PawnFrontTests.h"
#include "tests/TestSquares.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

using testboards::Sq;

enum class TTest { Open, Contest, Reach, Restrict, DoubleStep };

bool RunPawnTest(TTest t, TChessboard* p, int s) {
  const int f = FileOf(s), r = RankOf(s);
  switch (t) {
    case TTest::Open: return IsPawnFrontOpenToBlackKing(p, f, r);
    case TTest::Contest: return CanBlackKingContestPawnFront(p, f, r);
    case TTest::Reach: return CanBlackKingReachPawnFront(p, f, r);
    case TTest::Restrict: return HasWhitePawnRestrictingMove(p, f, r);
    case TTest::DoubleStep: return HasWhitePawnRestrictingDoubleStep(p, f, r);
  }
  return false;
}

}  // namespace

TEST(PawnFrontTests, Cases) {
  struct TRow {
    const char* fen;
    const char* pawn;
    TTest test;
    bool expected;
  };
  const TRow rows[] = {
      // The king two ranks above the pawn, both squares in front free once the pawn is lifted.
      {"8/8/4k3/8/4P3/8/8/K7 w - -", "e4", TTest::Open, true},
      {"8/4k3/8/8/4P3/8/8/K7 w - -", "e4", TTest::Open, false},
      // The king two files aside just above the pawn, the square between guarded by a rook: it
      // contests by standing beside the front, but cannot reach it.
      {"8/8/8/6k1/4P3/8/8/K4R2 w - -", "e4", TTest::Contest, true},
      {"8/8/8/6k1/4P3/8/8/K4R2 w - -", "e4", TTest::Reach, false},
      // f4 guarded only by the white king, the f3 pawn below it and the e5 pawn that retakes.
      {"8/8/8/4p1k1/8/4PPK1/8/8 w - -", "e3", TTest::Contest, true},
      // ... the e5 pawn pinned along the fifth rank: not.
      {"8/8/8/2R1p1k1/8/4PPK1/8/8 w - -", "e3", TTest::Contest, false},
      // In check by the bishop in front of the pawn, the king two files beside it: restricting.
      {"8/8/8/1k1b4/4P3/8/K7/8 w - -", "e4", TTest::Restrict, true},
      {"8/8/8/1k1b4/4P3/8/K7/8 w - -", "e4", TTest::DoubleStep, true},
      // Double check: never.
      {"k3r3/8/8/8/3P4/3n4/8/4K3 w - -", "d4", TTest::Restrict, false},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 5);
    TChessboard* p = &root->board;
    EXPECT_EQ(postable::Unchanged(p, "pawn", [&] { return RunPawnTest(row.test, p, Sq(row.pawn)); }), row.expected)
        << row.fen << " " << int(row.test);
  }
}

TEST(PawnFrontTests, PositionsLeftAsTheyWere) {
  int tried = 0;
  postable::ForEachPlayoutPosition(166, 2000, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->BlackKingSquare() >= 64) return;
    for (int s = 8; s < 56; ++s) {
      if (p->m_aBoard[s] != WP) continue;
      for (TTest t : {TTest::Open, TTest::Contest, TTest::Reach, TTest::Restrict, TTest::DoubleStep}) {
        postable::Unchanged(p, "pawn", [&] { return RunPawnTest(t, p, s); });
        ++tried;
      }
    }
  });
  EXPECT_GT(tried, 1000);
}
