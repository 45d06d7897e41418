// Black's captures and the black men near the white king, by tables and against the raw board.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/PositionProbes.h"
#include "search/predicates/BlackCaptures.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// Black, to move, has a legal capture of a white queen, rook, bishop or knight.
TEST(BlackCaptures, FigureCaptureAgreesWithLegalMovesOnRandomPlayouts) {
  int yes = 0;
  postable::ForEachPlayoutPosition(1717, 6000, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    bool expected = false;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const PieceCode k = KindOf(p->m_aBoard[m.to]);
      expected = expected || (IsWhitePiece(p->m_aBoard[m.to]) && k != KindPawn && k != KindKing);
    }
    ASSERT_EQ(postable::Unchanged(p, "CanBlackCaptureWhiteFigure", [&] { return CanBlackCaptureWhiteFigure(p); }), expected);
    yes += expected;
  });
  EXPECT_GT(yes, 200);
}

TEST(BlackCaptures, EdgeCaseTables) {
  postable::RunTable("CanBlackCaptureWhiteFigure", {
      {"4k3/8/8/3p4/4P3/8/8/4K3 b - -", "", {}, 0},                 // only a pawn en prise
      {"4k3/8/8/3p4/4N3/8/8/4K3 b - -", "", {}, 1},
      {"4k2R/8/8/3p4/4N3/8/8/5K2 b - -", "", {}, 0},                // in check from the rook
  }, [](TChessboard* p, const TCase&) { return int(CanBlackCaptureWhiteFigure(p)); });
  postable::RunTable("FindBestUndefendedCaptureForBlackKing", {
      {"8/8/8/8/2Q5/3k4/3R4/7K b - -", "", {}, 9 * 64 + Sq("c4")},
      {"8/8/8/8/8/2QkR3/8/7K b - -", "", {}, 255},                 // each defends the other through the king's square
  }, [](TChessboard* p, const TCase&) {
    uint8_t pair[2];
    FindBestUndefendedCaptureForBlackKing(p, pair);
    return pair[0] * 64 + pair[1];
  });
  postable::RunTable("CanBlackWinFigureOnSquare", {
      {"2r5/8/8/8/8/8/1K6/2N4k b - -", "", {Sq("c1")}, 0},           // only the king defends; the black king is far
      {"2r5/8/8/8/8/8/1K6/2Nk4 b - -", "", {Sq("c1")}, 1},           // the black king stands next to it too
  }, [](TChessboard* p, const TCase& c) { return int(CanBlackWinFigureOnSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  postable::RunTable("CanBlackSlidersWinOnLineSquare", {
      {"r6k/r7/8/8/8/8/N7/7K b - -", "", {Sq("a7"), Sq("a2")}, 0},    // nothing defends the knight
      {"r6k/r7/8/8/8/8/N7/R6K b - -", "", {Sq("a7"), Sq("a2")}, 1},   // one defender against two rooks
      {"r6k/r7/8/8/8/8/N7/RK6 b - -", "", {Sq("a7"), Sq("a2")}, 0},   // two defenders
  }, [](TChessboard* p, const TCase& c) {
    return int(CanBlackSlidersWinOnLineSquare(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  postable::RunTable("IsBlackFigureNearWhiteKing", {
      {"4k3/8/8/8/8/8/8/r1N1K3 w - -", "", {Sq("a1")}, 0},             // a man between on the rank
      {"4k3/8/8/8/8/8/8/r3K3 w - -", "", {Sq("a1")}, 1},
      {"4k3/8/8/8/1n6/8/8/4K3 w - -", "", {Sq("b4")}, 0},             // three files, three ranks
      {"4k3/8/8/8/8/1n6/8/4K3 w - -", "", {Sq("b3")}, 1},             // three files, two ranks
      {"8/8/8/8/8/8/8/4K1k1 w - -", "", {Sq("g1")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(IsBlackFigureNearWhiteKing(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

}  // namespace
