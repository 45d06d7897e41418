// Escape squares of black rooks and queens: hand rows and playout bounds.
#include <gtest/gtest.h>

#include "search/predicates/FigureEscapes.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(FigureEscapes, RookRows) {
  postable::RunTable("CountBlackRookEscapes",
                     {
                         // Hemmed in by its own pawns.
                         {"k7/8/8/3p4/2prp3/3p4/8/K7 b - -", "", {Sq("d4")}, 0},
                         // In the corner with a2 and b1 free.
                         {"k7/8/8/8/8/8/7K/r7 b - -", "", {Sq("a1")}, 2},
                         // A white knight beside it is worth taking; the other neighbours are black.
                         {"k7/8/8/3p4/2prN3/3p4/8/K7 b - -", "", {Sq("d4")}, 1},
                     },
                     [](TChessboard* p, const TCase& c) { return int(CountBlackRookEscapes(p, uint8_t(c.Arg(0)))); });
}

TEST(FigureEscapes, QueenRows) {
  postable::RunTable("CountBlackQueenEscapes",
                     {
                         // Only b7 is open and holds an undefended white queen.
                         {"qn6/pQ6/8/8/8/8/8/k6K b - -", "", {Sq("a8")}, 1},
                         // a7 is covered: the walk down the file finds the rook's own square uncovered...
                         {"qn6/1p6/8/8/8/7k/8/R6K b - -", "", {Sq("a8")}, 1},
                         // ...but not once the king guards it.
                         {"qn6/1p6/8/8/8/7k/1K6/R7 b - -", "", {Sq("a8")}, 0},
                         // Against a queen alone, a6 (defended by knight and pawn) counts.
                         {"qn6/1p6/8/8/8/7k/Q7/7K b - -", "", {Sq("a8")}, 1},
                     },
                     [](TChessboard* p, const TCase& c) { return int(CountBlackQueenEscapes(p, uint8_t(c.Arg(0)))); });
}

// Within range, and the record unchanged, for every black rook and queen of the playouts.
TEST(FigureEscapes, PlayoutBounds) {
  int asked = 0;
  postable::ForEachPlayoutPosition(16125, 300, [&](TChessboard* p) {
    for (int s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (c == BR) {
        EXPECT_LE(postable::Unchanged(p, "CountBlackRookEscapes", [&] { return int(CountBlackRookEscapes(p, uint8_t(s))); }), 4);
        ++asked;
      } else if (c == BQ) {
        EXPECT_LE(postable::Unchanged(p, "CountBlackQueenEscapes", [&] { return int(CountBlackQueenEscapes(p, uint8_t(s))); }), 8);
        ++asked;
      }
    }
  });
  EXPECT_GT(asked, 100);
}

}  // namespace
