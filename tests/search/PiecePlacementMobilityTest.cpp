// Placement tests of the heuristics on single men: untrapped white figures, a stuck black
// knight, a white king move forcing a quick mate and the freedom of the white men below a square.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "board/SquareSets.h"
#include "search/predicates/PiecePlacement.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PiecePlacementMobility, UntrappedWhitePieces) {
  // Answer: count × 100 + first listed square.
  postable::RunTable("ListUntrappedWhitePieces",
                     {// A free queen ends the list before the rook.
                      {"4k3/8/8/8/8/8/8/QR2K3 w - - 0 1", "", {}, 100 + Sq("a1")},
                      // No queen: the rook group alone.
                      {"4k3/8/8/8/8/8/8/1R2KBN1 w - - 0 1", "", {}, 100 + Sq("b1")},
                      // Bishops, then knights, in one group; the knight on a1 has b3 and c2 under black pawns.
                      {"4k3/8/8/8/p7/3p4/8/N3KB2 w - - 0 1", "", {}, 100 + Sq("f1")},
                      {"4k3/8/8/8/p7/8/8/N3KB2 w - - 0 1", "", {}, 200 + Sq("f1")},
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) {
                       TSquareList list{};
                       list.m_nCount = 9;  // cleared by the routine
                       const int n = ListUntrappedWhitePieces(p, &list);
                       EXPECT_EQ(n, list.m_nCount);
                       return n * 100 + (n ? list.m_aSquares[0] : 0);
                     });
}

TEST(PiecePlacementMobility, UntrappedBlackPieces) {
  postable::RunTable("ListUntrappedBlackPieces",
                     {// A free queen ends the list before the free rook.
                      {"q3k2r/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 100 + Sq("a8")},
                      // The knight on a8 is enclosed by black men; the bishop is listed.
                      {"nb2k3/pp6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 100 + Sq("b8")},
                      {"n3k3/pp6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 100 + Sq("a8")},
                      {"4k3/pp6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) {
                       TSquareList list{};
                       list.m_nCount = 5;  // cleared by the routine
                       const int n = ListUntrappedBlackPieces(p, &list);
                       return n * 100 + (n ? list.m_aSquares[0] : 0);
                     });
}

TEST(PiecePlacementMobility, StuckKnightAndWhiteMenBelow) {
  postable::RunTable("IsBlackKnightStuck",
                     {{"n6k/2p5/1p6/8/8/8/8/K7 w - - 0 1", "", {Sq("a8")}, 1},   // both jumps on black men
                      {"n6k/2p5/8/8/8/8/8/K7 w - - 0 1", "", {Sq("a8")}, 0},     // b6 free and safe
                      {"n7/2n4k/8/8/3B4/8/8/K7 w - - 0 1", "", {Sq("a8")}, 1},   // b6 under the bishop, undefended
                      {"n7/2k5/1p6/8/8/8/8/K7 w - - 0 1", "", {Sq("a8")}, 0}},   // the black king's square counts as a way
                     [](TChessboard* p, const TCase& c) {
                       return int(IsBlackKnightStuck(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
                     });
  postable::RunTable("AreWhiteMenBelowSquareMobile",
                     {{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d1")}, 0},   // 1st rank: the king next to it
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b1")}, 1},
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("f4")}, 0},   // the king below on e1
                      {"4k3/8/8/8/8/8/P7/7K w - - 0 1", "", {Sq("b5")}, 0},   // a pawn below
                      // The knight on a1 covers b3 below b5 and is trapped by the black pawns.
                      {"4k3/8/8/8/p7/3p4/8/N6K w - - 0 1", "", {Sq("b5")}, 0},
                      {"4k3/8/8/8/p7/8/8/N6K w - - 0 1", "", {Sq("b5")}, 1},
                      // A trapped knight off the file that covers no square of it below is not examined.
                      {"4k3/8/8/8/p7/3p4/8/N6K w - - 0 1", "", {Sq("b8")}, 0},
                      {"4k3/8/8/8/p7/3p4/8/N6K w - - 0 1", "", {Sq("c8")}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       return int(AreWhiteMenBelowSquareMobile(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
                     });
}

TEST(PiecePlacementMobility, KingMoveForcingQuickMate) {
  postable::RunTable("HasWhiteKingMoveForcingQuickMate",
                     {{"7k/8/5K2/8/8/8/8/R7 w - - 0 1", "", {}, 1},
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(HasWhiteKingMoveForcingQuickMate(p)); });
  // The sea-snake bit is lifted for the test only.
  auto pos = postable::PositionOf("7k/8/5K2/8/8/8/8/R7 w - - 0 1", nullptr);
  pos.position->m_nHeur |= SH_SEASNAKE;
  EXPECT_TRUE(HasWhiteKingMoveForcingQuickMate(pos.position));
  EXPECT_TRUE(pos.position->m_nHeur & SH_SEASNAKE);
}

}  // namespace
