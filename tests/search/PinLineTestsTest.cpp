// Pin and line tests: pin-bound moves against generate-and-filter, black majors reaching a square,
// and the defended slider behind the last move's origin.
#include <gtest/gtest.h>

#include "board/Perft.h"
#include "search/predicates/PinLineTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PinLineTests, PinBoundMovesAreTheIllegalOnesOutOfCheck) {
  int bound = 0;
  postable::ForEachPlayoutPosition(2251, 1200, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    const uint8_t king = white ? p->WhiteKingSquare() : p->BlackKingSquare();
    if (king >= 64 || testboards::OracleAttackedBy(p->m_aBoard, king, !white)) return;
    TMove list[LegalMoveCapacity];
    const int n = GeneratePseudoLegalMoves(p, list);
    for (int i = 0; i < n; ++i) {
      const TMove& m = list[i];
      const PieceCode c = p->m_aBoard[m.from];
      // King moves and en passant are not pin questions.
      if (KindOf(c) == KindKing || (KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty))
        continue;
      const bool pinBound = postable::Unchanged(p, "IsMovePinBound", [&] { return IsMovePinBound(p, m.from, m.to); });
      EXPECT_EQ(pinBound, !postable::OracleLegal(p, m)) << MoveToCoordinates(m);
      bound += pinBound;
    }
  });
  EXPECT_GT(bound, 10);
}

TEST(PinLineTests, BlackMajorsReachingASquare) {
  const auto both = [](TChessboard* p, const TCase& row) {
    return int(CanBlackQueenOrRookReachSquareSafely(p, static_cast<uint8_t>(row.Arg(0))));
  };
  postable::RunTable("CanBlackQueenOrRookReachSquareSafely",
                     {
                         {"4k3/r7/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a3")}, 1},
                         {"4k3/r7/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d7")}, 1},
                         {"4k3/r7/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d6")}, 0},
                         {"4k3/r7/p7/8/8/8/8/4K3 w - - 0 1", "", {Sq("a3")}, 0},
                         {"4k3/r7/8/8/8/8/8/1N2K3 w - - 0 1", "", {Sq("a3")}, 0},
                         // A rook pinned on the e-file may not leave it.
                         {"4k3/4r3/8/8/8/8/8/4RK2 w - - 0 1", "", {Sq("a7")}, 0},
                         {"4k3/4r3/8/8/8/8/8/5K2 w - - 0 1", "", {Sq("a7")}, 1},
                         // In check only the checking square counts.
                         {"4k3/8/8/8/8/8/8/r3R2K b - - 0 1", "", {Sq("e1")}, 1},
                         {"4k3/8/8/8/8/8/8/r3R2K b - - 0 1", "", {Sq("d1")}, 0},
                         {"4k3/8/8/8/8/8/8/q6K w - - 0 1", "", {Sq("e5")}, 1},
                     },
                     both);
  postable::RunTable("CanBlackQueenReachSquareSafely",
                     {
                         {"4k3/r7/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a3")}, 0},
                         {"4k3/8/8/8/8/8/8/q6K w - - 0 1", "", {Sq("e5")}, 1},
                         {"4k3/8/8/8/8/8/8/q6K w - - 0 1", "", {Sq("b3")}, 0},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(CanBlackQueenReachSquareSafely(p, static_cast<uint8_t>(row.Arg(0))));
                     });
}

TEST(PinLineTests, DefendedSliderBehindTheLastMovesOrigin) {
  postable::RunTable("FindDefendedSliderBehindLastMoveOrigin",
                     {
                         // The knight leaves a5: the rook behind it on a8 is undefended.
                         {"r3k3/8/8/n7/8/8/8/4K3 b - - 0 1", "a5c4", {Sq("a1")}, 255},
                         // ... defended by the bishop.
                         {"r3k3/1b6/8/n7/8/8/8/4K3 b - - 0 1", "a5c4", {Sq("a1")}, Sq("a8")},
                         // ... its king beside it and one white attacker; with an x-ray, two.
                         {"rk6/8/8/n7/8/8/R7/4K3 b - - 0 1", "a5c4", {Sq("a1")}, Sq("a8")},
                         {"rk6/8/8/n7/8/8/R7/R3K3 b - - 0 1", "a5c4", {Sq("a1")}, 255},
                         // A bishop does not move along the file.
                         {"b3k3/1b6/8/n7/8/8/8/4K3 b - - 0 1", "a5c4", {Sq("a1")}, 255},
                         // The first unit behind is White's.
                         {"R3k3/8/8/n7/8/8/8/4K3 b - - 0 1", "a5c4", {Sq("a1")}, 255},
                         // Asked for the origin itself: no line, no answer (and no endless walk).
                         {"r3k3/1b6/8/n7/8/8/8/4K3 b - - 0 1", "a5c4", {Sq("a5")}, 255},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(FindDefendedSliderBehindLastMoveOrigin(p, FileOf(row.Arg(0)), RankOf(row.Arg(0))));
                     });
}

}  // namespace
