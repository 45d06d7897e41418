// The node tests' short safe-move list, the mate threat behind a black pass and the forcing
// move onto a square: table rows and a playout check that the short list holds legal moves only.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Move.h"
#include "board/Perft.h"
#include "search/predicates/ForcingProbes.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int SafeListing(TChessboard* p, const TCase& c) {
  TMove out[MaxMoves];
  const uint8_t n = nodetests::ListSafeWhiteMoves(p, out);
  if (c.move) {
    for (int i = 0; i < n; ++i)
      if (MoveToCoordinates(out[i]) == c.move) return 10 + n;
  }
  return n;
}

TEST(ForcingProbes, SafeWhiteMoveRows) {
  postable::RunTable("nodetests::ListSafeWhiteMoves",
                     {// Many safe moves: the list stops at two.
                      {"7k/8/8/8/8/8/8/R3K1R1 w - - 0 1", "", {}, 2},
                      // In check without a checking evasion: none.
                      {"7k/8/8/8/8/8/8/r3K3 w - - 0 1", "", {}, 0},
                      // In check by the rook on b1: only king steps, and they discover nothing.
                      {"7k/1P6/8/8/8/8/8/1r2K3 w - - 0 1", "", {}, 0},
                      // In check: the pawn takes the checker and checks as a queen and as a rook.
                      {"1r5k/P7/8/8/8/8/8/1K6 w - - 0 1", "", {}, 2},
                      {"1r5k/P7/8/8/8/8/8/1K6 w - - 0 1", "", {}, 12, "a7b8r"},
                      // A quiet double step beside a black pawn that takes en passant: not listed
                      // (the king's steps are).
                      {"7k/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "", {}, 2, "e2e4"}},
                     SafeListing);
}

TEST(ForcingProbes, ThreatAndForcingRows) {
  postable::RunTable("ThreatensMateAfterBlackPass",
                     {{"7k/8/6K1/8/8/8/8/1Q6 b - - 0 1", "", {}, 1},
                      {"7k/8/6K1/8/8/8/8/1N6 b - - 0 1", "", {}, 0},
                      // Black in check: false without playing anything.
                      {"Q6k/8/6K1/8/8/8/8/8 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(ThreatensMateAfterBlackPass(p)); });
  postable::RunTable("HasForcingWhiteMoveToSquare",
                     {{"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "", {Sq("b8")}, 1},
                      // The quiet queen move threatens mate but stalemates Black.
                      {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "", {Sq("b3")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasForcingWhiteMoveToSquare(p, c.Arg(0))); });
  // One ply left: false.
  auto pos = postable::PositionOf("7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "");
  pos.position->m_shPliesLeft = 1;
  EXPECT_FALSE(HasForcingWhiteMoveToSquare(pos.position, Sq("b8")));
}

TEST(ForcingProbes, ShortSafeListHoldsLegalMovesOnPlayouts) {
  int lists = 0;
  postable::ForEachPlayoutPosition(5150, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    TMove out[MaxMoves];
    const uint8_t n = postable::Unchanged(p, "ListSafeWhiteMoves", [&] { return nodetests::ListSafeWhiteMoves(p, out); });
    ASSERT_LE(n, 2);
    for (int i = 0; i < n; ++i) {
      const bool found = std::any_of(legal.begin(), legal.end(), [&](const TMove& m) {
        return m.from == out[i].from && m.to == out[i].to && (m.flags & PromotionMask) == (out[i].flags & PromotionMask);
      });
      ASSERT_TRUE(found) << GetFen(p, true) << " " << MoveToCoordinates(out[i]);
    }
    lists += n > 0;
  });
  EXPECT_GT(lists, 500);
}

TEST(ForcingProbes, ForcingShortMateRows) {
  // A move after which every reply allows mate in two exists; with bare kings none does. The
  // move found keeps that property by the plain oracle (replies mated within two moves).
  postable::RunTable("FindWhiteMoveForcingShortMate",
                     {{"k7/8/1K6/8/8/8/8/6R1 w - - 0 1", "", {}, 1}, {"k7/8/8/8/8/8/8/6K1 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) {
                       TMove out[1] = {TMove{0, 0, 0, 0}};
                       const int found = FindWhiteMoveForcingShortMate(p, out);
                       if (found) {
                         TChessboard* child = MakeChildByGenerators(p, out[0]);
                         for (const TMove& r : postable::OracleLegalMoves(child))
                           EXPECT_TRUE(oracle::WhiteMates(MakeChildByGenerators(child, r), 3));
                       }
                       return found;
                     });
}

}  // namespace
