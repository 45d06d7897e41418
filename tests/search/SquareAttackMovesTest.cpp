// White moves after which a white man attacks a square: hand rows and a playout cross-check
// against the raw-board oracle.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardTables.h"
#include "search/predicates/SquareAttackMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Ten times the count, plus 1 when the row's move is listed.
int Answer(TChessboard* p, const TCase& c) {
  TMove out[MaxMoves];
  const int n = ListWhiteMovesAttackingSquare(p, out, static_cast<uint8_t>(c.Arg(0)));
  const TMove m = c.Move();
  const bool listed = std::any_of(out, out + n, [&](const TMove& x) { return x.from == m.from && x.to == m.to; });
  return n * 10 + (listed ? 1 : 0);
}

TEST(SquareAttackMoves, TableRows) {
  const std::vector<TCase> rows = {
      // A rook that already bears on the square: its steps up the file and the king's moves
      // (taking on e4 itself leaves nobody attacking it).
      {"7k/8/8/8/4n3/8/8/K3R3 w - -", "", {Sq("e4")}, 51, "e1e3"},
      // In check only evasions are tried: the two king steps.
      {"r6k/8/8/8/4n3/8/8/K3R3 w - -", "", {Sq("e4")}, 20, "e1e3"},
      // The knight jumps that attack the square.
      {"7k/8/8/8/4n3/8/8/K6N w - -", "", {Sq("e4")}, 21, "h1g3"},
      // Nothing reaches: empty.
      {"7k/8/8/8/7n/8/8/K7 w - -", "", {Sq("h4")}, 0, "a1b2"},
  };
  postable::RunTable("ListWhiteMovesAttackingSquare", rows, Answer);
}

// Every listed move is legal and leaves a white man attacking the square on the raw board.
TEST(SquareAttackMoves, ListedMovesAttack) {
  int listed = 0;
  postable::ForEachPlayoutPosition(16105, 300, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->WhiteKingSquare() >= 64 || p->BlackKingSquare() >= 64) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; s += 3) {
      TMove out[MaxMoves];
      const int n = postable::Unchanged(p, "ListWhiteMovesAttackingSquare",
                                        [&] { return int(ListWhiteMovesAttackingSquare(p, out, static_cast<uint8_t>(s))); });
      for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const TMove& m) { return m.from == out[i].from && m.to == out[i].to; }));
        PieceCode after[64];
        postable::ApplyToRawBoard(p, out[i], after);
        const int king = testboards::KingSquareOf(after, true);
        EXPECT_TRUE(KingDistance(king, s) == 1 || testboards::OracleAttackedBy(after, s, true))
            << MoveToCoordinates(out[i]) << " square " << s;
      }
      listed += n;
    }
  });
  EXPECT_GT(listed, 500);
}

}  // namespace
