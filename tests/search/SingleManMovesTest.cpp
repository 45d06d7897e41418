// Single-man move tests: table rows through the shared harness and the pin permission against
// generate-and-filter on playouts.
#include <gtest/gtest.h>

#include <cstring>

#include "board/BoardTables.h"
#include "search/predicates/SingleManMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SingleManMoves, AnyFirstStep) {
  const std::vector<TCase> rows = {
      // Boxed in by its own men; pinned along the file with a free square on it; pinned on a diagonal.
      {"4k3/8/8/8/8/8/PP6/RNK5 w - - 0 1", "", {Sq("a1")}, 0},
      {"4r2k/8/8/8/4R3/8/8/4K3 w - - 0 1", "", {Sq("e4")}, 1},
      {"7k/8/8/8/8/2b5/3R4/4K3 w - - 0 1", "", {Sq("d2")}, 0},
      {"7k/8/8/8/8/2b5/3Q4/4K3 w - - 0 1", "", {Sq("d2")}, 1},
      // Blocked pawn able to capture; a pawn whose only move is en passant.
      {"4k3/8/8/2np4/3P4/8/8/4K3 w - - 0 1", "", {Sq("d4")}, 1},
      {"4k3/3p4/4n3/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {Sq("e5")}, 0},
      // Knights: shielding the king, free.
      {"4r2k/8/8/8/4N3/8/8/4K3 w - - 0 1", "", {Sq("e4")}, 0},
      {"7k/8/8/8/4N3/8/8/4K3 w - - 0 1", "", {Sq("e4")}, 1},
      // The king takes an undefended rook; defended, every square is attacked.
      {"k7/8/8/8/8/8/1r6/K7 w - - 0 1", "", {Sq("a1")}, 1},
      {"8/8/8/8/8/2k5/1r6/K7 w - - 0 1", "", {Sq("a1")}, 0},
      {"8/8/8/8/8/2k5/1r6/K7 w - - 0 1", "", {Sq("b2")}, 0},
  };
  postable::RunTable("HasWhiteFigureAnyMove", rows, [](TChessboard* p, const TCase& c) {
    return int(HasWhiteFigureAnyMove(p, uint8_t(c.Arg(0))));
  });
}

TEST(SingleManMoves, PawnMoveOntoASquare) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", "", {Sq("e4")}, Sq("e3") * 10000 + Sq("e4") * 100},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", {Sq("e4")}, Sq("e2") * 10000 + Sq("e4") * 100},
      {"4k3/8/8/3n4/2P1P3/8/8/4K3 w - - 0 1", "", {Sq("d5")}, Sq("c4") * 10000 + Sq("d5") * 100},
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "", {Sq("d5")}, Sq("e4") * 10000 + Sq("d5") * 100},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b8")}, Sq("b7") * 10000 + Sq("b8") * 100 + KindQueen},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", {Sq("e2")}, 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", {Sq("e5")}, 0},
      // Pinned on a diagonal: no push.
      {"4k3/8/8/4b3/8/2P5/8/K7 w - - 0 1", "", {Sq("c4")}, 0},
  };
  postable::RunTable("FindWhitePawnMoveOnto", rows, [](TChessboard* p, const TCase& c) {
    TMove out{1, 1, 1, 1};
    const TMove m = FindWhitePawnMoveOnto(p, uint8_t(c.Arg(0)), &out);
    EXPECT_EQ(std::memcmp(&m, &out, sizeof m), 0);
    return m.from * 10000 + m.to * 100 + m.flags;
  });
}

TEST(SingleManMoves, PinnedBlackManOnTheRooksRank) {
  const std::vector<TCase> rows = {
      {"3k4/8/8/8/R2n4/8/8/3R2K1 w - - 0 1", "", {Sq("a4")}, Sq("d4")},
      {"3k4/8/8/8/R1Pn4/8/8/3R2K1 w - - 0 1", "", {Sq("a4")}, 0},
      {"8/8/8/8/R2nk3/8/8/6K1 w - - 0 1", "", {Sq("a4")}, 0},
      {"3k4/8/8/8/3R4/8/8/6K1 b - - 0 1", "", {Sq("d4")}, 0},
      // Unpinned black man.
      {"3k4/8/8/8/R2n4/8/8/6K1 w - - 0 1", "", {Sq("a4")}, 0},
  };
  postable::RunTable("FindPinnedBlackManOnRank", rows, [](TChessboard* p, const TCase& c) {
    return int(FindPinnedBlackManOnRank(p, uint8_t(c.Arg(0))));
  });
}

// A white man whose pin permission refuses a direction has no legal move that way (the
// permission may refuse more only when no legal move exists along the direction anyway).
TEST(SingleManMoves, PinPermissionNeverRefusesALegalMove) {
  int refused = 0;
  postable::ForEachPlayoutPosition(1434, 600, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare || p->WhiteKingSquare() >= 64) return;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      if (KindOf(p->m_aBoard[m.from]) == KindKing) continue;
      const int df = Sign(FileOf(m.to) - FileOf(m.from)), dr = Sign(RankOf(m.to) - RankOf(m.from));
      if (KindOf(p->m_aBoard[m.from]) == KindKnight) continue;
      EXPECT_TRUE(WhitePinAllowsDirection(p, m.from, df, dr)) << MoveToCoordinates(m);
    }
    for (int s = 0; s < 64; ++s)
      if (IsWhitePiece(p->m_aBoard[s]) && !WhitePinAllowsDirection(p, uint8_t(s), 1, 0)) ++refused;
  });
  EXPECT_GT(refused, 0);
}

}  // namespace
