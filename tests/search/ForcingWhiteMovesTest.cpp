// Forcing white moves: every listed move is legal and listed once, every legal check is listed,
// the caller's entries are never repeated, and the line-probe list is part of the appended one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/Perft.h"
#include "search/SearchServices.h"
#include "search/predicates/ForcingMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

bool Same(const TMove& a, const TMove& b) { return a.from == b.from && a.to == b.to && (a.flags & 31) == (b.flags & 31); }

TEST(ForcingWhiteMoves, ListsAgreeWithGeneratorAndEachOther) {
  int checks = 0;
  postable::ForEachPlayoutPosition(9071, 400, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    TMove appended[MaxMoves], listed[MaxMoves];
    const int a = postable::Unchanged(p, "AppendForcingWhiteMoves", [&] { return int(AppendForcingWhiteMoves(p, 0, appended)); });
    const int l = postable::Unchanged(p, "ListForcingWhiteMoves", [&] { return int(ListForcingWhiteMoves(p, listed)); });
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int i = 0; i < a; ++i) {
      EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const TMove& m) { return Same(m, appended[i]); })) << GetFen(p, true);
      for (int j = 0; j < i; ++j) EXPECT_FALSE(Same(appended[i], appended[j])) << GetFen(p, true);
    }
    for (int i = 0; i < l; ++i)
      EXPECT_TRUE(std::any_of(appended, appended + a, [&](const TMove& m) { return Same(m, listed[i]); })) << GetFen(p, true);
    for (const TMove& m : legal) {
      if (MakeChildByGenerators(p, m)->m_nBlackCheck == NoSquare) continue;
      ++checks;
      EXPECT_TRUE(std::any_of(listed, listed + l, [&](const TMove& x) { return Same(x, m); })) << GetFen(p, true);
    }
    // With the whole list as the caller's entries nothing is added again.
    if (a > 0 && a < MaxMoves) {
      TMove again[MaxMoves];
      std::copy(appended, appended + a, again);
      EXPECT_EQ(AppendForcingWhiteMoves(p, static_cast<uint8_t>(a), again), a) << GetFen(p, true);
    }
  }, 30);
  EXPECT_GT(checks, 100);
}

TEST(ForcingWhiteMoves, KingMarchLineTable) {
  // Three plies or fewer: false without a trial; with kings close together the march never holds.
  postable::RunTable("HasForcedLineToKingMarch", {
      {"r5k1/8/8/8/8/8/8/1K5R w - - 0 1", "", {2}, 0},
      {"r5k1/8/5K2/8/8/8/8/7R w - - 0 1", "", {0}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(HasForcedLineToKingMarch(p, static_cast<uint8_t>(c.Arg(0)))); });
  auto root = perftboards::MakeRoot("r5k1/8/8/8/8/8/8/1K5R w - - 0 1", 3);
  EXPECT_FALSE(HasForcedLineToKingMarch(&root->board, 3));
}

}  // namespace
