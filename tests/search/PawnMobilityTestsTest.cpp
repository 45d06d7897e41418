// Pawn tests around a black reply: table rows through the shared harness (position unchanged),
// and the lasting-move test against the non-king-move test it extends.
#include <gtest/gtest.h>

#include "search/predicates/KingZoneMeasures.h"
#include "search/predicates/PawnMobilityTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PawnMobilityTests, Rows) {
  postable::RunTable("BlackHasLastingPieceMove",
                     {
                         {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
                         {"4k3/8/8/8/8/8/R1n5/n3K3 w - - 0 1", "", {}, 1},
                         {"4k3/8/8/8/8/8/R1n5/4K3 w - - 0 1", "", {}, 0},
                         {"4k3/8/8/3p4/8/8/8/K7 w - - 0 1", "", {}, 1},
                         // A lone pawn walking into the white king's reach.
                         {"4k3/8/8/3p4/8/3K4/8/8 w - - 0 1", "", {}, 0},
                         // ... with a white knight beside its path it keeps its move.
                         {"4k3/8/8/3p4/2N5/3K4/8/8 w - - 0 1", "", {}, 1},
                         {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {}, 0},
                     },
                     [](TChessboard* p, const TCase&) { return int(BlackHasLastingPieceMove(p)); });
  postable::RunTable("IsWhitePawnNearBlackKing",
                     {
                         {"8/8/8/3k1P2/8/8/8/4K3 w - - 0 1", "", {}, 1},
                         {"8/8/8/3k4/8/8/3P4/4K3 w - - 0 1", "", {}, 0},
                         {"8/8/3P4/3k4/8/8/8/4K3 w - - 0 1", "", {}, 0},
                     },
                     [](TChessboard* p, const TCase&) { return int(IsWhitePawnNearBlackKing(p)); });
  postable::RunTable("HasBlackPawnLostDefenceNearKing",
                     {
                         {"8/8/8/1n2k3/8/2p5/8/4K3 b - - 0 1", "b5a7", {}, 1},
                         {"8/8/8/1n2k3/8/2p5/8/4K3 b - - 0 1", "b5a3", {}, 1},
                         {"8/8/8/1n2k3/8/2p5/8/4K3 b - - 0 1", "e5e4", {}, 0},
                     },
                     [](TChessboard* p, const TCase&) { return int(HasBlackPawnLostDefenceNearKing(p)); });
  postable::RunTable("DidLastMoveUnguardPromotionSquare",
                     {
                         // The queen leaves the diagonal to b8: the square is no longer held.
                         {"8/1P6/8/4q3/8/8/8/k5K1 b - - 0 1", "e5e4", {}, 1},
                         {"8/1P6/8/4q3/8/8/8/k5K1 b - - 0 1", "e5d6", {}, 0},
                         // A rook leaving the eighth rank is judged by the pawn below its square only.
                         {"7r/1P6/8/8/8/8/8/k3K3 b - - 0 1", "h8h2", {}, 0},
                         // A knight from the fourth rank is not looked at.
                         {"8/1P6/8/8/n7/8/8/k3K3 b - - 0 1", "a4c3", {}, 0},
                         // The knight blocking b8 steps aside: no other black unit covers b8.
                         {"1n6/1P6/8/8/8/8/8/k3K3 b - - 0 1", "b8c6", {}, 1},
                         {"rn6/1P6/8/8/8/8/8/4K2k b - - 0 1", "b8c6", {}, 0},
                     },
                     [](TChessboard* p, const TCase&) { return int(DidLastMoveUnguardPromotionSquare(p)); });
}

TEST(PawnMobilityTests, LastingMoveOnlyNarrowsTheNonKingMove) {
  postable::ForEachPlayoutPosition(2206, 1500, [&](TChessboard* p) {
    if (p->BlackKingSquare() >= 64 || p->WhiteKingSquare() >= 64) return;
    const bool lasting = postable::Unchanged(p, "BlackHasLastingPieceMove", [&] { return BlackHasLastingPieceMove(p); });
    const bool any = postable::Unchanged(p, "HasBlackNonKingMove", [&] { return HasBlackNonKingMove(p); });
    if (lasting) EXPECT_TRUE(any);
    uint8_t unit = NoSquare;
    const int mobile = FindMobileBlackUnits(p, &unit);
    if (mobile != 1 || p->m_aBoard[unit] != BP) EXPECT_EQ(lasting, any);
  });
}

}  // namespace
