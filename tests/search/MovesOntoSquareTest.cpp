// The legal white moves onto a square against generate-and-filter with the raw oracle.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/LineGeometry.h"
#include "board/Move.h"
#include "search/predicates/MovesOntoSquare.h"
#include "tests/search/PositionTable.h"

namespace {

std::set<std::string> Texts(const TMove* moves, int n) {
  std::set<std::string> out;
  for (int i = 0; i < n; ++i) out.insert(MoveToCoordinates(moves[i]));
  return out;
}

TEST(MovesOntoSquare, EqualTheFilteredLegalMovesOnPlayouts) {
  int compared = 0;
  postable::ForEachPlayoutPosition(1187, 4000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    const uint8_t king = p->WhiteKingSquare(), checker = p->m_nWhiteCheck;
    for (uint8_t t = 0; t < 64; ++t) {
      if (IsWhitePiece(p->m_aBoard[t])) continue;
      const bool kingOnly = checker != NoSquare && t != checker && !IsSquareBetween(king, t, checker);
      std::set<std::string> expected;
      for (const TMove& m : legal) {
        if (m.to != t) continue;
        const bool king = m.from == p->WhiteKingSquare();
        if (king && (m.to > m.from ? m.to - m.from : m.from - m.to) == 2) continue;  // castling
        if (kingOnly && !king) continue;
        expected.insert(MoveToCoordinates(m));
      }
      TMove out[MaxMoves];
      const uint8_t n = ListLegalWhiteMovesToSquare(p, t, out);
      ASSERT_EQ(Texts(out, n), expected) << GetFen(p, true) << " square " << int(t);
      ++compared;
    }
  });
  EXPECT_GT(compared, 50000);
}

}  // namespace
