// White moves that would pin a black man: hand rows and the tracked form against the scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "search/predicates/PinningMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Ten times the count, plus 1 when the row's move is listed.
int Pins(TChessboard* p, const TCase& c) {
  TMove out[MaxMoves];
  const int n = ListWhitePinningMoves(p, out, FileOf(c.Arg(0)), RankOf(c.Arg(0)));
  const TMove m = c.Move();
  const bool listed = std::any_of(out, out + n, [&](const TMove& x) { return x.from == m.from && x.to == m.to; });
  return n * 10 + (listed ? 1 : 0);
}

TEST(PinningMoves, TableRows) {
  const std::vector<TCase> rows = {
      // A knight on e6 before its king: the rook from a1 onto e1...
      {"4k3/8/4n3/8/8/8/8/R6K w - -", "", {Sq("e6")}, 11, "a1e1"},
      // ...or from h4 onto e4.
      {"4k3/8/4n3/8/7R/8/8/K7 w - -", "", {Sq("e6")}, 11, "h4e4"},
      // A black man on e3 ends the walk: e3 is a target, e1 is not.
      {"4k3/8/4n3/8/8/4p3/8/R6K w - -", "", {Sq("e6")}, 0, "a1e1"},
      {"4k3/8/4n3/8/8/R3p3/8/7K w - -", "", {Sq("e6")}, 11, "a3e3"},
      // A black bishop on a diagonal and a black rook on the file cannot be pinned there.
      {"4k3/8/2b5/8/B7/8/8/7K w - -", "", {Sq("c6")}, 0, "a4b5"},
      {"4k3/8/4r3/8/8/8/8/R6K w - -", "", {Sq("e6")}, 0, "a1e1"},
      // A white knight between the black knight and a white bishop: all six jumps unmask.
      {"4k3/8/2n5/1N6/B7/8/8/7K w - -", "", {Sq("c6")}, 61, "b5d6"},
      // A white rook between a black knight and a white rook on the king's rank: its file moves
      // unmask, its step along the rank stays in the line; e8-d8 itself pins.
      {"k1n1R2R/8/8/8/8/8/8/7K w - -", "", {Sq("c8")}, 81, "e8e7"},
      {"k1n1R2R/8/8/8/8/8/8/7K w - -", "", {Sq("c8")}, 80, "e8f8"},
      // A black pawn on the king's file that can still advance.
      {"4k3/8/8/4p3/8/8/8/R6K w - -", "", {Sq("e5")}, 0, "a1e1"},
      // Promotions onto c8 pin the knight on b7 against the king on a6: queen and bishop (the
      // diagonal case asks for a white bishop or queen somewhere).
      {"8/1nP5/k7/8/8/8/7B/7K w - -", "", {Sq("b7")}, 21, "c7c8"},
      // Castling long puts the rook on d1 below the knight and its king.
      {"3k4/8/8/3n4/8/8/8/R3K3 w Q -", "", {Sq("d5")}, 21, "e1c1"},
      // Without the right only the rook's own move.
      {"3k4/8/8/3n4/8/8/8/R3K3 w - -", "", {Sq("d5")}, 10, "e1c1"},
  };
  postable::RunTable("ListWhitePinningMoves", rows, Pins);
}

std::vector<std::tuple<int, int, int>> Sorted(const TMove* moves, int n) {
  std::vector<std::tuple<int, int, int>> out;
  for (int i = 0; i < n; ++i) out.emplace_back(moves[i].from, moves[i].to, moves[i].flags);
  std::sort(out.begin(), out.end());
  return out;
}

// With valid tracked squares both forms list the same moves for every black man.
TEST(PinningMoves, TrackedEqualsScan) {
  int listed = 0;
  postable::ForEachPlayoutPosition(16181, 300, [&](TChessboard* p) {
    if (p->m_aTracked[TrkValid] != 1 || p->BlackKingSquare() >= 64) return;
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s]) || KindOf(p->m_aBoard[s]) == KindKing) continue;
      TMove scan[MaxMoves], tracked[MaxMoves];
      const int n = postable::Unchanged(p, "ListWhitePinningMoves", [&] { return int(ListWhitePinningMoves(p, scan, FileOf(s), RankOf(s))); });
      const int m = ListWhitePinningMovesTracked(p, tracked, FileOf(s), RankOf(s));
      EXPECT_EQ(Sorted(scan, n), Sorted(tracked, m)) << "square " << s;
      listed += n;
    }
  });
  EXPECT_GT(listed, 100);
}

}  // namespace
