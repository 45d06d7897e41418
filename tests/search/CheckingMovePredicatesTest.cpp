// Checking-move tests against generate-and-filter over random playouts, and the edge cases by
// tables.
#include <gtest/gtest.h>

#include "board/MoveGen.h"
#include "search/predicates/CheckingMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// The moved man itself attacks the other king after the move (no discovered check).
bool DirectCheck(const TChessboard* p, const TMove& m) {
  PieceCode after[64];
  postable::ApplyToRawBoard(p, m, after);
  const bool white = IsWhitePiece(p->m_aBoard[m.from]);
  const int k = testboards::KingSquareOf(after, !white);
  return k >= 0 && testboards::OracleAttacks(after, m.to, k);
}

TEST(CheckingMoves, AgreeWithGenerateAndFilterOnRandomPlayouts) {
  int positions = 0, withCheck = 0, inCheck = 0;
  postable::ForEachPlayoutPosition(4242, 10000, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    bool any = false, figure = false;
    for (const TMove& m : legal) {
      if (!postable::OracleGivesCheck(p, m)) continue;
      any = true;
    }
    for (const TMove& m : legal) {
      const PieceCode k = KindOf(p->m_aBoard[m.from]);
      if (k != KindKing && k != KindPawn && DirectCheck(p, m)) figure = true;
    }
    const bool answer = postable::Unchanged(p, "HasCheckingMove", [&] { return white ? HasWhiteCheckingMove(p) : HasBlackCheckingMove(p); });
    std::string line;
    for (const TChessboard* q = p; q->m_pParent; q = q->m_pParent) line = MoveToCoordinates(q->m_LastMove) + " " + line;
    ASSERT_EQ(answer, any) << (white ? "white" : "black") << " position " << positions << " line " << line;
    const bool checked = (white ? p->m_nWhiteCheck : p->m_nBlackCheck) != NoSquare;
    inCheck += checked;
    withCheck += any;
    if (!white && !checked) ASSERT_EQ(CanBlackFigureGiveCheck(p), figure) << "position " << positions << " line " << line;
    if (!checked) {
      for (int s = 0; s < 64; ++s) {
        const PieceCode c = p->m_aBoard[s];
        if (KindOf(c) != KindQueen || IsWhitePiece(c) != white) continue;
        bool queen = false;
        for (const TMove& m : legal) queen = queen || (m.from == s && DirectCheck(p, m));
        ASSERT_EQ(white ? CanWhiteQueenGiveCheck(p, static_cast<uint8_t>(s)) : CanBlackQueenGiveCheck(p, static_cast<uint8_t>(s)), queen)
            << s << " line " << line;
      }
    }
    ++positions;
  });
  EXPECT_GT(withCheck, 2000);
  EXPECT_GT(inCheck, 200);
}

int Answer(TChessboard* p, const TCase&) { return p->WhiteToMove() ? HasWhiteCheckingMove(p) : HasBlackCheckingMove(p); }

TEST(CheckingMoves, BlackEdgeCaseTable) {
  postable::RunTable("HasBlackCheckingMove", {
      // The push onto the king's file promotes with the pawn's own square the only man between.
      {"4k3/8/8/8/8/8/3p4/3K4 b - -", "", {}, 0},               // d1 occupied by the king itself
      {"4k3/8/8/8/8/3K4/3p4/8 b - -", "", {}, 1},
      {"7k/8/8/8/8/1K6/p7/8 b - -", "", {}, 1},                // a1=N attacks b3
      {"7k/8/8/8/8/8/p7/2K5 b - -", "", {}, 1},                // a1=Q checks along the 1st rank
      {"k7/8/8/8/8/8/8/3K3b b - -", "", {}, 1},                // Bf3 checks d1
      {"k7/8/8/8/8/8/3n4/3K4 b - -", "", {}, 0},               // the knight stands next to the king
      {"r3k3/8/8/8/8/8/8/1N1K4 b q -", "", {}, 1},             // O-O-O: rook d8 checks d1
      {"rn2k3/p7/8/8/8/8/8/3K4 b q -", "", {}, 0},             // b8 occupied
      {"4k2r/8/8/8/8/8/8/5K2 b k -", "", {}, 1},               // O-O: rook f8 checks f1
      {"4k2r/8/8/8/8/8/6R1/5K2 b k -", "", {}, 1},             // g8 attacked, but Rf8 checks
      // Double check: only the king's step can count.
      {"4k3/8/8/1B6/8/8/8/4R1K1 b - -", "", {}, 0},
  }, Answer);
  postable::RunTable("HasBlackCheckingMove en passant", {
      // The checking pawn that has just double-stepped is taken en passant next to a king on the 2nd rank.
      {"4k3/8/8/8/3p4/8/4PK2/8 w - -", "e2e4", {}, 1},
      {"4k3/8/8/8/3p4/8/3KP3/8 w - -", "e2e4", {}, 1},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", "e2e4", {}, 0},
  }, Answer);
  postable::RunTable("CanBlackFigureGiveCheck", {
      {"4k3/8/8/8/8/8/8/4K3 b - -", "", {}, 0},
      {"4k3/8/8/8/3n4/8/8/K7 b - -", "", {}, 1},
      {"4k3/b7/8/8/8/8/8/4K3 b - -", "", {}, 1},                // Bf2
      {"7k/6b1/8/8/8/8/8/3K4 b - -", "", {}, 0},               // the bishop and the king on squares of two colours
  }, [](TChessboard* p, const TCase&) { return int(CanBlackFigureGiveCheck(p)); });
}

TEST(CheckingMoves, WhiteEdgeCaseTable) {
  postable::RunTable("HasWhiteCheckingMove", {
      {"8/5k2/8/8/8/8/8/4K2R w K -", "", {}, 1},               // O-O: rook f1 checks f7
      {"6k1/8/8/8/8/8/8/4K2R w K -", "", {}, 1},               // Rh8 checks anyway
      {"6k1/6p1/8/8/8/8/7P/4K2R w K -", "", {}, 0},            // castling does not reach g8
      {"8/3k4/8/8/8/8/P7/RN2K3 w Q -", "", {}, 0},             // b1 occupied: no long castling
      {"8/3k4/8/8/8/8/P7/R3K3 w Q -", "", {}, 1},
      // A pawn discovers a check on the 3rd rank.
      {"8/8/8/8/8/k1P1R3/8/4K3 w - -", "", {}, 1},
      {"8/8/8/8/8/k1P1R3/2p5/4K3 w - -", "", {}, 1},
      {"8/8/8/8/2p5/k1P1R3/8/4K3 w - -", "", {}, 0},           // the pawn cannot leave the rank
  }, Answer);
  postable::RunTable("HasWhiteCheckingMove en passant", {
      {"8/3p4/2k5/4P3/8/8/8/4K3 b - -", "d7d5", {}, 0},
      {"8/2kp4/8/4P3/8/8/8/4K3 b - -", "d7d5", {}, 1},         // exd6 checks c7
      {"8/3pk3/8/4P3/8/8/8/4K3 b - -", "d7d5", {}, 1},
      {"8/2kp4/8/P7/8/8/8/4K3 b - -", "d7d5", {}, 0},          // a5 takes no part
  }, Answer);
  postable::RunTable("CanWhiteQueenGiveCheck", {
      // A queen pinned along a diagonal checks only along that diagonal.
      {"7k/8/8/8/3b4/8/1Q6/K7 w - -", "", {Sq("b2")}, 1},      // Qxd4 along the pin line
      {"8/8/8/8/3b4/8/1Q6/K6k w - -", "", {Sq("b2")}, 0},
      {"8/8/8/5k2/3b4/8/1Q6/K7 w - -", "", {Sq("b2")}, 0},     // Qb5 would leave the pin line
      {"8/8/8/4k3/3b4/8/1Q6/K7 w - -", "", {Sq("b2")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteQueenGiveCheck(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace
