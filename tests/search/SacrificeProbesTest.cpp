// Safe checks after black moves onto a square, the sacrifice gates and the legal-move test of one
// black man: table rows through the shared harness and a generate-and-filter oracle.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/SacrificeProbes.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SacrificeProbes, BlackPieceLegalMoveAgainstOracle) {
  postable::ForEachPlayoutPosition(1181, 1000, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      bool expected = false;
      for (const TMove& m : legal) expected |= m.from == s;
      const bool got = postable::Unchanged(p, "HasBlackPieceLegalMove", [&] { return HasBlackPieceLegalMove(p, FileOf(s), RankOf(s)); });
      ASSERT_EQ(got, expected) << "square " << int(s);
    }
  });
}

TEST(SacrificeProbes, SafeCheckAfterEveryBlackMoveOnto) {
  const std::vector<TCase> rows = {
      // No black move onto the square: true.
      {"7k/8/8/8/8/8/8/R5K1 b - - 0 1", "", {Sq("a4")}, 1},
      // After Kg8 the rook checks safely from a8.
      {"7k/8/8/8/8/8/8/R5K1 b - - 0 1", "", {Sq("g8")}, 1},
      // After Rb1+ White must answer the check and has no check of its own.
      {"7k/8/8/8/8/8/1r6/R5K1 b - - 0 1", "", {Sq("b1")}, 0},
  };
  postable::RunTable("HasWhiteSafeCheckAfterEveryBlackMoveOnto", rows, [](TChessboard* p, const TCase& c) {
    return int(HasWhiteSafeCheckAfterEveryBlackMoveOnto(p, uint8_t(c.Arg(0))));
  });
}

TEST(SacrificeProbes, SacrificeGates) {
  const std::vector<TCase> rows = {
      // Too few white figures.
      {"7k/8/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e4")}, 0},
      // Four figures with rooks, no black figure, no black move onto the square: sound.
      {"7k/8/8/8/8/8/8/RRNNK3 b - - 0 1", "", {Sq("e4")}, 1},
      // The piece at risk is one of the four figures: too few left.
      {"7k/8/8/8/8/8/8/RRNNK3 b - - 0 1", "", {Sq("a1")}, 0},
      // One mobile black figure is allowed, two are not.
      {"6nk/8/8/8/8/8/8/RRNNK3 b - - 0 1", "", {Sq("e4")}, 1},
      {"1b4nk/8/8/8/8/8/8/RRNNK3 b - - 0 1", "", {Sq("e4")}, 0},
      // A black move onto the square that White cannot answer by a move onto it.
      {"6nk/8/8/8/8/8/8/RRNNK3 b - - 0 1", "", {Sq("f6")}, 0},
  };
  postable::RunTable("IsSacrificeOnSquareSound", rows, [](TChessboard* p, const TCase& c) {
    return int(IsSacrificeOnSquareSound(p, uint8_t(c.Arg(0))));
  });
}

}  // namespace
