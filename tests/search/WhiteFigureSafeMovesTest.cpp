// Safe moves and evasions of one white figure and the loss tests of a figure moving to a square:
// table rows through the shared harness and a legal-move implication on playout positions.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/WhiteFigureSafeMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(WhiteFigureSafeMoves, SafeMoveRows) {
  const std::vector<TCase> rows = {
      // Double check: no figure has a safe move.
      {"4r1k1/8/8/8/1b6/8/8/R3K3 w - - 0 1", "", {Sq("a1")}, 0},
      // A pawn capture is safe even when recaptured.
      {"4k3/8/8/2p5/3p4/4P3/8/4K3 w - - 0 1", "", {Sq("e3")}, 1},
      // The single push into a knight's attack with no defender; the double step is not tried.
      {"4k3/8/8/8/6n1/8/4P3/4K3 w - - 0 1", "", {Sq("e2")}, 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", {Sq("e2")}, 1},
      // A boxed rook takes a knight at once; a bishop only by the exchange rule.
      {"4k3/8/8/8/8/8/PP6/Rn5K w - - 0 1", "", {Sq("a1")}, 1},
      {"4k3/8/8/8/8/2n5/PP6/Rb5K w - - 0 1", "", {Sq("a1")}, 0},
      // A bishop whose first square is guarded by a free black pawn cannot go further.
      {"4k3/8/8/8/8/p7/8/B6K w - - 0 1", "", {Sq("a1")}, 0},
      {"4k3/8/8/8/8/8/8/B6K w - - 0 1", "", {Sq("a1")}, 1},
      // A pinned knight has no move.
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("e2")}, 0},
      {"6k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("e2")}, 1},
      // A king, an empty square, a black man.
      {"6k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("e1")}, 0},
      {"6k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("d4")}, 0},
      {"6k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("g8")}, 0},
      // In check by a rook the queen never interposes; against a queen it does.
      {"4k3/8/8/8/8/8/2Q5/r3K3 w - - 0 1", "", {Sq("c2")}, 0},
      {"4k3/8/8/8/8/8/2Q5/q3K3 w - - 0 1", "", {Sq("c2")}, 1},
  };
  postable::RunTable("HasWhiteFigureSafeMove", rows, [](TChessboard* p, const TCase& c) {
    return int(HasWhiteFigureSafeMove(p, uint8_t(c.Arg(0))));
  });
}

TEST(WhiteFigureSafeMoves, LossOnSquareRows) {
  const std::vector<TCase> rows = {
      // A rook attacked by a pawn is lost; one taken by a rook and retaken by the king is not.
      {"4k3/8/8/4p3/8/8/8/R3K3 w - - 0 1", "", {Sq("a1"), Sq("a4"), 0}, 0},
      {"4k3/8/8/4p3/8/8/8/3RK3 w - - 0 1", "", {Sq("d1"), Sq("d4"), 0}, 1},
      {"3rk3/8/8/8/R7/4K3/8/8 w - - 0 1", "", {Sq("a4"), Sq("d4"), 0}, 0},
      {"3rk3/8/8/8/R7/8/8/4K3 w - - 0 1", "", {Sq("a4"), Sq("d4"), 0}, 1},
      // A bishop move that uncovers check from the queen behind it: only the king could take.
      {"1n2k3/8/8/8/4B3/8/8/4QK2 w - - 0 1", "", {Sq("e4"), Sq("c6"), 1}, 0},
      {"1n2k3/8/8/8/4B3/8/8/5K2 w - - 0 1", "", {Sq("e4"), Sq("c6"), 1}, 1},
      // A minor piece lost to a pawn at once.
      {"4k3/8/8/4p3/8/8/8/2B1K3 w - - 0 1", "", {Sq("c1"), Sq("f4"), 1}, 1},
      // A queen taken by a queen: lost unless retaken (here by the king).
      {"q3k3/8/8/8/8/8/8/4K2Q w - - 0 1", "", {Sq("h1"), Sq("f3"), 2}, 1},
      {"q3k3/8/8/8/8/8/8/4K2Q w - - 0 1", "", {Sq("h1"), Sq("h8"), 2}, 0},
      {"q3k3/8/8/8/8/3K4/8/7Q w - - 0 1", "", {Sq("h1"), Sq("e4"), 2}, 0},
  };
  postable::RunTable("WouldWhiteFigureBeLostOn", rows, [](TChessboard* p, const TCase& c) {
    const int o = c.Arg(0), t = c.Arg(1);
    switch (c.Arg(2)) {
      case 0: return int(WouldWhiteRookBeLostOn(p, FileOf(o), RankOf(o), FileOf(t), RankOf(t)));
      case 1: return int(WouldWhiteMinorBeLostOn(p, FileOf(o), RankOf(o), FileOf(t), RankOf(t)));
      default: return int(WouldWhiteQueenBeLostOn(p, FileOf(o), RankOf(o), FileOf(t), RankOf(t)));
    }
  });
}

// A figure without a legal move never has a safe one, and the position stays as it was.
TEST(WhiteFigureSafeMoves, NoLegalMoveNoSafeMove) {
  int withoutMoves = 0;
  postable::ForEachPlayoutPosition(1201, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (uint8_t s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (!IsWhitePiece(c) || KindOf(c) == KindKing) continue;
      bool moves = false;
      for (const TMove& m : legal) moves |= m.from == s;
      const bool safe = postable::Unchanged(p, "HasWhiteFigureSafeMove", [&] { return HasWhiteFigureSafeMove(p, s); });
      if (!moves) {
        ++withoutMoves;
        EXPECT_FALSE(safe) << "square " << int(s);
      }
    }
  });
  EXPECT_GT(withoutMoves, 50);
}

}  // namespace
