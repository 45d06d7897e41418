// Material at risk after a white move: table rows through the shared harness and a range check
// on playout positions.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "problems/WorkArea.h"
#include "search/predicates/MaterialAtRisk.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(MaterialAtRisk, EstimateAfterAWhiteMove) {
  const std::vector<TCase> rows = {
      // A queen next to the black king, undefended and attacked by nothing else: the king takes it.
      {"7k/8/8/8/8/8/Q7/4K3 w - - 0 1", "a2g8", {0}, 9},
      // The same queen defended by a knight.
      {"7k/Q7/4N3/8/8/8/8/4K3 w - - 0 1", "a7g7", {0}, 0},
      // A knight uncovering a rook check lands next to the king undefended: its class 2 ...
      {"7k/8/8/7N/8/8/8/4K2R w - - 0 1", "h5g7", {0}, 2},
      // ... and 3 when no queen or rook is left (the check comes from a bishop).
      {"7k/8/5N2/8/8/8/8/B3K3 w - - 0 1", "f6g8", {0}, 3},
      // A rook left on the board keeps the class.
      {"7k/8/5N2/8/8/8/R7/B3K3 w - - 0 1", "f6g8", {0}, 2},
      // A double check risks nothing.
      {"7k/8/8/4N3/8/8/8/B3K3 w - - 0 1", "e5g6", {0}, 0},
      // A pawn pushed onto a pawn's attack, defended once, attacked twice (the cheapest a pawn): 1.
      {"4k3/8/5n2/3p4/8/4P3/5N2/4K3 w - - 0 1", "e3e4", {0}, 1},
      // Attacked by the pawn only and defended once: nothing.
      {"4k3/8/8/3p4/8/4P3/5N2/4K3 w - - 0 1", "e3e4", {0}, 0},
      // A double step that a black pawn takes en passant over an undefended square: 1.
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", {0}, 1},
      // A quiet pawn move while the lone queen hangs to a pawn: the queen.
      {"4k3/8/8/3p4/2Q5/8/P7/4K3 w - - 0 1", "a2a3", {0}, 9},
      // A rook checking next to the king, undefended: the king takes it ...
      {"R7/6k1/8/8/8/8/8/4K3 w - - 0 1", "a8g8", {0}, 5},
      // ... less the bishop the king's step to the edge leaves to White's bishop ...
      {"R7/6k1/5b2/8/3B4/8/8/4K3 w - - 0 1", "a8g8", {0}, 2},
      // ... and nothing when it leaves the queen (no value below 0).
      {"R7/6k1/5q2/8/3B4/8/8/4K3 w - - 0 1", "a8g8", {0}, 0},
      // The rook defended by a knight: the king's capture is no loss, and no lone major hangs.
      {"R7/4N1k1/8/8/8/8/8/4K3 w - - 0 1", "a8g8", {0}, 0},
      // A bishop on a square no black man attacks, and one taken by a pawn: at least 3.
      {"4k3/8/8/3p4/8/8/8/2B1K3 w - - 0 1", "c1e3", {0}, 0},
      {"4k3/8/8/4p3/8/8/8/2B1K3 w - - 0 1", "c1f4", {0}, 3},
      // A knight attacked by a rook and defended by a pawn: Black would lose on the trade.
      {"4k3/8/8/8/8/3r4/4P3/4K1N1 w - - 0 1", "g1f3", {0}, 0},
      // A knight attacked by a bishop and defended by a pawn: an even trade, 2 with the flag.
      {"4k3/8/8/7b/8/8/4P3/4K1N1 w - - 0 1", "g1f3", {0}, 0},
      {"4k3/8/8/7b/8/8/4P3/4K1N1 w - - 0 1", "g1f3", {1}, 2},
      // An undefended knight attacked by a rook: 3.
      {"4k3/8/8/8/8/3r4/8/4K1N1 w - - 0 1", "g1f3", {0}, 3},
  };
  postable::RunTable("EstimateMaterialLossOfWhiteMove", rows, [](TChessboard* p, const TCase& c) {
    return int(EstimateMaterialLossOfWhiteMove(p, uint8_t(c.Arg(0))));
  });
}

TEST(MaterialAtRisk, LoneMajorAndThreatenedSquare) {
  const std::vector<TCase> rows = {
      // One queen attacked by a pawn: 9, its square recorded.
      {"4k3/8/8/3p4/2Q5/8/8/4K3 b - - 0 1", "", {}, 9 * 100 + Sq("c4")},
      // Two queens: nothing, whatever attacks them.
      {"4k3/8/8/3p4/2Q5/8/8/4K2Q b - - 0 1", "", {}, 255},
      // A queen and a rook: only the queen is looked at.
      {"4k3/8/8/3p4/2R5/8/8/Q3K3 b - - 0 1", "", {}, 255},
      // A lone rook attacked by a knight, undefended: 5.
      {"4k3/8/8/3n4/8/2R5/8/4K3 b - - 0 1", "", {}, 5 * 100 + Sq("c3")},
      // The same rook defended by the king.
      {"4k3/8/8/3n4/8/2R5/3K4/8 b - - 0 1", "", {}, 255},
      // The pawn pinned against its king may not take.
      {"7k/6pp/7Q/8/8/8/8/B3K3 b - - 0 1", "", {}, 255},
  };
  postable::RunTable("ValueOfHangingLoneWhiteMajor", rows, [](TChessboard* p, const TCase&) {
    p->m_pWorkArea->m_nThreatenedSquare = 77;
    const int v = ValueOfHangingLoneWhiteMajor(p);
    const int s = p->m_pWorkArea->m_nThreatenedSquare;
    return v ? v * 100 + s : (s == 77 ? 255 : -1);
  });
  // The estimate records the square of the hanging queen and clears it otherwise.
  auto pos = postable::PositionOf("4k3/8/8/3p4/2Q5/8/P7/4K3 w - - 0 1", "a2a3");
  ASSERT_EQ(EstimateMaterialLossOfWhiteMove(pos.position, 0), 9);
  EXPECT_EQ(pos.position->m_pWorkArea->m_nThreatenedSquare, Sq("c4"));
  auto quiet = postable::PositionOf("4k3/8/8/8/2Q5/8/P7/4K3 w - - 0 1", "a2a3");
  quiet.position->m_pWorkArea->m_nThreatenedSquare = 3;
  EXPECT_EQ(EstimateMaterialLossOfWhiteMove(quiet.position, 0), 0);
  EXPECT_EQ(quiet.position->m_pWorkArea->m_nThreatenedSquare, 255);
}

TEST(MaterialAtRisk, BlackKingStepToTheEdge) {
  const std::vector<TCase> rows = {
      // Off the edge ring: 0.
      {"8/8/8/5k2/8/8/8/4K3 b - - 0 1", "", {Sq("e5")}, 0},
      // A step to the edge that leaves the queen to the bishop.
      {"8/6k1/5q2/8/3B4/8/8/4K3 b - - 0 1", "", {Sq("g8")}, 9},
      // The edge square guarded by a black piece: no trial.
      {"8/4n1k1/5q2/8/3B4/8/8/4K3 b - - 0 1", "", {Sq("g8")}, 0},
      // The queen defended by a black rook stays.
      {"8/6k1/5q2/8/3B4/8/5r2/4K3 b - - 0 1", "", {Sq("g8")}, 0},
  };
  postable::RunTable("ValueExposedByBlackKingStepTo", rows, [](TChessboard* p, const TCase& c) {
    return int(ValueExposedByBlackKingStepTo(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
}

// On playout positions after a white move: a value of the scale, the position unchanged, and a
// recorded square holding White's queen or rook.
TEST(MaterialAtRisk, PlayoutValuesInRange) {
  int positive = 0;
  postable::ForEachPlayoutPosition(1717, 1500, [&](TChessboard* p) {
    if (p->WhiteToMove() || !p->m_pParent) return;
    for (uint8_t flag = 0; flag < 2; ++flag) {
      const int v = postable::Unchanged(p, "EstimateMaterialLossOfWhiteMove",
                                        [&] { return int(EstimateMaterialLossOfWhiteMove(p, flag)); });
      ASSERT_LE(v, 9);
      positive += v > 0;
      const uint8_t s = p->m_pWorkArea->m_nThreatenedSquare;
      if (s != 255) {
        ASSERT_LT(s, 64);
        EXPECT_TRUE(p->m_aBoard[s] == WQ || p->m_aBoard[s] == WR);
      }
    }
  });
  EXPECT_GT(positive, 0);
}

}  // namespace
