// Attacks of a black man for the reply scoring: table rows, and the x-ray walk rule against a
// raw-board oracle that removes the white men in the way.
#include <gtest/gtest.h>

#include <cstring>

#include "board/BoardTables.h"
#include "search/predicates/BlackFigureAttacks.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(BlackFigureAttacks, TableRows) {
  const std::vector<TCase> near = {
      // A white pawn and, behind it, a knight next to the black king on the rook's rank.
      {"8/8/8/8/r1P1Nk2/8/8/K7 w - - 0 1", "", {Sq("a4")}, 1},
      // A pawn beside a white pawn within two steps of its king; far from it.
      {"8/8/8/4k3/3p4/2P5/8/K7 b - - 0 1", "", {Sq("d4")}, 1},
      {"7k/8/8/8/3p4/2P5/8/K7 b - - 0 1", "", {Sq("d4")}, 0},
      // A black man stops the walk.
      {"8/8/8/8/r1p1Nk2/8/8/K7 w - - 0 1", "", {Sq("a4")}, 0},
      {"8/8/8/8/3K1k2/8/8/8 b - - 0 1", "", {Sq("d4")}, 0},
  };
  postable::RunTable("DoesBlackFigureAttackNearBlackKing", near, [](TChessboard* p, const TCase& c) {
    return int(DoesBlackFigureAttackNearBlackKing(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> pieces = {
      {"8/8/8/8/r1P1Nk2/8/8/K7 w - - 0 1", "", {Sq("a4")}, 1},
      {"8/8/8/4k3/3p4/2P5/8/K7 b - - 0 1", "", {Sq("d4")}, 0},
      {"7k/8/8/8/3p4/2K5/8/8 w - - 0 1", "", {Sq("d4")}, 0},
      {"7k/8/8/8/3p4/4B3/8/K7 b - - 0 1", "", {Sq("d4")}, 1},
      {"7k/8/8/8/3n4/8/4Q3/K7 b - - 0 1", "", {Sq("d4")}, 1},
      {"7k/8/8/8/3b4/8/1K6/Q7 w - - 0 1", "", {Sq("d4")}, 1},
  };
  postable::RunTable("DoesBlackFigureAttackWhitePiece", pieces, [](TChessboard* p, const TCase& c) {
    return int(DoesBlackFigureAttackWhitePiece(p, uint8_t(c.Arg(0))));
  });
}

// The walk rule: with every white man taken off the board but the target, the plain attack of the
// black man on the target decides.
TEST(BlackFigureAttacks, MatchTheXRayOracle) {
  int hits = 0;
  postable::ForEachPlayoutPosition(1436, 600, [&](TChessboard* p) {
    const int bk = p->BlackKingSquare();
    if (bk >= 64) return;
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s]) || KindOf(p->m_aBoard[s]) == KindKing) continue;
      bool nearKing = false, piece = false;
      for (int t = 0; t < 64; ++t) {
        const PieceCode c = p->m_aBoard[t];
        if (!IsWhitePiece(c)) continue;
        PieceCode board[64];
        for (int i = 0; i < 64; ++i) board[i] = IsWhitePiece(p->m_aBoard[i]) && i != t ? Empty : p->m_aBoard[i];
        if (!testboards::OracleAttacks(board, s, t)) continue;
        if (KingDistance(t, bk) <= 2) nearKing = true;
        if (KindOf(c) != KindKing && KindOf(c) != KindPawn) piece = true;
      }
      EXPECT_EQ(DoesBlackFigureAttackNearBlackKing(p, uint8_t(s)), nearKing) << "square " << s;
      EXPECT_EQ(DoesBlackFigureAttackWhitePiece(p, uint8_t(s)), piece) << "square " << s;
      hits += piece;
    }
  });
  EXPECT_GT(hits, 100);
}

}  // namespace
