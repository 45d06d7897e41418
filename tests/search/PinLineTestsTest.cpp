// Pin and line tests: pin-bound moves against generate-and-filter, black majors reaching a square,
// and the defended slider behind the last move's origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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

TEST(PinLineTests, FiguresAttackedByAUnitAgreeWithThePlainRules) {
  int listed = 0;
  postable::ForEachPlayoutPosition(2271, 600, [&](TChessboard* p) {
    for (int s = 0; s < 64; ++s) {
      const PieceCode u = p->m_aBoard[s];
      if (u == Empty) continue;
      uint8_t out[64];
      const int n = postable::Unchanged(p, "ListWhiteFiguresAttackedByUnit",
                                        [&] { return int(ListWhiteFiguresAttackedByUnit(p, static_cast<uint8_t>(s), out)); });
      std::set<int> got, oracle;
      for (int i = 0; i < n; ++i) {
        const int t = out[i] & 63;
        got.insert(t);
        if (KindOf(u) != KindKnight)
          EXPECT_EQ((out[i] & 64) != 0, IsMovePinBound(p, static_cast<uint8_t>(s), static_cast<uint8_t>(t)));
      }
      for (int t = 0; t < 64; ++t) {
        const PieceCode c = p->m_aBoard[t];
        if ((c == WQ || c == WR || c == WB || c == WN) && testboards::OracleAttacks(p->m_aBoard, s, t)) oracle.insert(t);
      }
      EXPECT_EQ(got, oracle) << "unit on " << s;
      EXPECT_EQ(static_cast<int>(got.size()), n);
      listed += n;
    }
  });
  EXPECT_GT(listed, 100);
}

TEST(PinLineTests, LooseWhiteFigures) {
  const auto loose = [](TChessboard* p, const TCase&) {
    uint8_t out[65];
    ListLooseWhiteFigures(p, out);
    std::sort(out, out + out[64]);
    int code = 0;
    for (int i = 0; i < out[64]; ++i) code = code * 64 + out[i];
    return out[64] == 0 ? -1 : code;
  };
  postable::RunTable("ListLooseWhiteFigures",
                     {
                         // An undefended knight nobody attacks is loose.
                         {"4k3/8/8/8/3N4/8/8/K7 w - - 0 1", "", {}, Sq("d4")},
                         // Defended by a pawn it is not.
                         {"4k3/8/8/8/3N4/4P3/8/K7 w - - 0 1", "", {}, -1},
                         // An undefended bishop that a black pawn attacks is not loose either.
                         {"4k3/8/8/2p5/3B4/8/8/K7 w - - 0 1", "", {}, -1},
                         // Rooks guarding each other along the rank are not loose; apart, both are listed.
                         {"4k3/8/8/8/8/8/1R4R1/K7 w - - 0 1", "", {}, -1},
                         {"4k2K/8/8/8/8/6R1/1R6/8 w - - 0 1", "", {}, Sq("b2") * 64 + Sq("g3")},
                     },
                     loose);
  postable::RunTable("ListWhiteFiguresAttackedByUnit",
                     {
                         // A black rook pinned on the e-file: the knight on its rank marked, the pinner not.
                         {"4k3/4r2N/8/8/8/8/8/K3R3 w - - 0 1", "", {Sq("e7")}, Sq("e1") * 256 + Sq("h7") + 64},
                         // A black bishop whose diagonal meets a white pawn first: nothing there.
                         {"4k3/8/8/3b4/4P3/5N2/8/K7 w - - 0 1", "", {Sq("d5")}, -1},
                         // The white king beside its queen lists it without a mark.
                         {"4k3/8/8/8/8/8/1Q6/K7 w - - 0 1", "", {Sq("a1")}, Sq("b2")},
                     },
                     [](TChessboard* p, const TCase& row) {
                       uint8_t out[64];
                       const int n = ListWhiteFiguresAttackedByUnit(p, static_cast<uint8_t>(row.Arg(0)), out);
                       std::sort(out, out + n);
                       return n == 0 ? -1 : n == 1 ? int(out[0]) : n == 2 ? out[0] * 256 + out[1] : 100000 + n;
                     });
}

}  // namespace
