// Forcing white moves appended to a candidate list: hand rows and playout cross-checks of the
// checks and single-reply moves against the raw-board oracle.
#include <gtest/gtest.h>

#include <algorithm>

#include "search/predicates/ForcingMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

bool Same(const TMove& a, const TMove& b) { return a.from == b.from && a.to == b.to && a.Promotion() == b.Promotion(); }

// Ten times the number of entries equal to the row's move, plus the count added; with the
// first argument 1 the row's move is the caller's own entry.
int Appended(TChessboard* p, const TCase& c) {
  TMove list[MaxMoves];
  const uint8_t n = c.Arg(0) ? 1 : 0;
  list[0] = c.Move();
  const int total = AppendForcingWhiteMoves(p, n, list);
  const int copies = static_cast<int>(std::count_if(list, list + total, [&](const TMove& x) { return Same(x, c.Move()); }));
  return copies * 10 + (total - n);
}

TEST(ForcingMoves, TableRows) {
  const std::vector<TCase> rows = {
      // The rook check on a8 is the only forcing move of this position.
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {0}, 11, "a1a8"},
      // Already the caller's: kept once, nothing added.
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {1}, 10, "a1a8"},
      // In check: only evasions are tried; the king's steps leave Black free.
      {"4k3/8/8/8/8/8/8/r3K3 w - -", "", {0}, 0, "e1e2"},
  };
  postable::RunTable("AppendForcingWhiteMoves", rows, Appended);
}

TEST(ForcingMoves, HasBlackExactlyOneMoveRows) {
  postable::RunTable("HasBlackExactlyOneMove",
                     {
                         {"k7/8/1Q6/8/8/8/8/7K b - -", "", {}, 0},  // stalemate
                         {"k7/8/2Q5/8/8/8/8/7K b - -", "", {}, 0},  // in check: a7 and b8
                         {"k7/2Q5/8/8/8/7p/8/5K2 b - -", "", {}, 1},  // only h3-h2
                     },
                     [](TChessboard* p, const TCase&) { return HasBlackExactlyOneMove(p) ? 1 : 0; });
}

// Added moves are legal and new, the caller's entry stays first, and every legal check and
// every legal move that leaves Black exactly one reply is added; the sweep lists them too.
TEST(ForcingMoves, ChecksAndSingleRepliesAreAdded) {
  int added = 0;
  postable::ForEachPlayoutPosition(16140, 160, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_shPliesLeft < 9 || p->WhiteKingSquare() >= 64 || p->BlackKingSquare() >= 64) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    TMove list[MaxMoves];
    const uint8_t n = legal.empty() ? 0 : 1;
    if (n) list[0] = legal[0];
    const int total = postable::Unchanged(p, "AppendForcingWhiteMoves", [&] { return int(AppendForcingWhiteMoves(p, n, list)); });
    TMove swept[MaxMoves];
    const int swept_n = postable::Unchanged(p, "ListForcingWhiteMoves", [&] { return int(ListForcingWhiteMoves(p, swept)); });
    if (n) EXPECT_TRUE(Same(list[0], legal[0]));
    for (int i = n; i < total; ++i) {
      EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const TMove& m) { return Same(m, list[i]); }));
      EXPECT_FALSE(n && Same(list[i], legal[0]));
    }
    for (size_t j = n; j < legal.size(); ++j) {
      const TMove& m = legal[j];
      bool forced = postable::OracleGivesCheck(p, m);
      if (!forced) forced = postable::OracleLegalMoves(MakeChildByGenerators(p, m)).size() == 1;
      if (forced) {
        EXPECT_TRUE(std::any_of(list + n, list + total, [&](const TMove& x) { return Same(x, m); })) << MoveToCoordinates(m);
        EXPECT_TRUE(std::any_of(swept, swept + swept_n, [&](const TMove& x) { return Same(x, m); })) << MoveToCoordinates(m);
      }
    }
    added += total - n;
  });
  EXPECT_GT(added, 20);
}

TEST(ForcingMoves, FigureLostRows) {
  postable::RunTable("IsFigureLostAfterEveryWhiteMove",
                     {
                         // The attacked rook simply steps away.
                         {"4k3/8/8/8/r2R4/8/8/4K3 w - -", "", {Sq("d4")}, 0},
                         // The knight's two squares are covered by pawns and the king cannot help.
                         {"7k/8/8/8/4b2p/4p3/8/K6N w - -", "", {Sq("h1")}, 1},
                         // The king beside it does not help: the bishop still takes.
                         {"7k/8/8/8/4b2p/4p3/8/6KN w - -", "", {Sq("h1")}, 1},
                         // A rook that blocks the diagonal on g2, defended by the king, saves it.
                         {"7k/6R1/8/8/4b2p/4p3/8/6KN w - -", "", {Sq("h1")}, 0},
                     },
                     [](TChessboard* p, const TCase& c) { return IsFigureLostAfterEveryWhiteMove(p, uint8_t(c.Arg(0))) ? 1 : 0; });
}

TEST(ForcingMoves, BlackSweepRows) {
  postable::RunTable("AreAllBlackMovesHangingLineMoves",
                     {
                         {"k7/2Q5/8/8/8/8/8/7K b - -", "", {}, 1},        // no legal move
                         {"k7/2Q5/8/7r/8/8/8/6K1 b - -", "", {}, 1},      // only undefended rook moves
                         {"k7/2Q5/8/7r/8/p7/8/6K1 b - -", "", {}, 0},     // and a pawn move
                     },
                     [](TChessboard* p, const TCase&) { return AreAllBlackMovesHangingLineMoves(p) ? 1 : 0; });
  postable::RunTable("AreAllBlackRepliesPunished",
                     {
                         {"k7/2Q5/8/8/8/p7/8/6K1 b - -", "", {}, 0},  // a pawn move
                         {"k7/8/1K6/8/8/8/8/7Q b - -", "", {}, 1},    // Kb8 is met by mate in one
                     },
                     [](TChessboard* p, const TCase&) { return AreAllBlackRepliesPunished(p) ? 1 : 0; });
}

}  // namespace
