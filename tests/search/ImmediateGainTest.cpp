// The material the side to move wins at once: table rows through the shared harness.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/BoardTables.h"
#include "search/predicates/ImmediateGain.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

TEST(ImmediateGain, Rows) {
  const std::vector<TCase> rows = {
      // A defended queen next to the white king only: nothing; attacked by a rook: 9.
      {"4r2k/8/8/4q3/4K3/8/8/8 w - - 0 1", "", {}, 0},
      {"4r2k/8/8/R3q3/4K3/8/8/8 w - - 0 1", "", {}, 9},
      // In check by a rook that the 7th-rank pawn takes with a safe queen; a push never counts.
      {"3r3k/4P3/8/8/8/8/8/3K4 w - - 0 1", "", {}, 9},
      {"r6k/4P3/8/8/8/8/8/K7 w - - 0 1", "", {}, 0},
      // A capture-promotion whose new queen the king and the rook can take: the knight is still won.
      {"r2nb3/2k1P3/8/8/8/8/8/7K w - - 0 1", "", {}, 3},
      // Rooks, minor pieces and pawns.
      {"4k3/8/8/8/8/2r5/8/2R1K3 w - - 0 1", "", {}, 5},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "", {}, 1},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      // Black: a safe promotion; a white knight en prise; en passant unless it exposes the king.
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "", {}, 9},
      {"4k3/8/8/8/8/8/1r6/1N2K3 b - - 0 1", "", {}, 3},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", {}, 1},
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", "e2e4", {}, 0},
      // The white queen is looked for on its tracked square.
      {"4k3/8/8/8/8/8/1q6/1Q2K3 b - - 0 1", "", {}, 9},
  };
  postable::RunTable("GetImmediateMaterialGain", rows, [](TChessboard* p, const TCase&) { return int(GetImmediateMaterialGain(p)); });
}

TEST(ImmediateGain, StraightPromotionWithTwoPliesLeft) {
  auto root = perftboards::MakeRoot("7k/4P3/8/8/8/8/8/K7 w - - 0 1", 1);
  TChessboard* p = &root->board;
  ASSERT_LE(p->m_shPliesLeft, 2);
  EXPECT_EQ(postable::Unchanged(p, "GetImmediateMaterialGain", [&] { return int(GetImmediateMaterialGain(p)); }), 9);
  // A guarded promotion square counts never.
  auto guarded = perftboards::MakeRoot("4r2k/4P3/8/8/8/8/8/K7 w - - 0 1", 1);
  EXPECT_EQ(GetImmediateMaterialGain(&guarded->board), 0);
}

// A nonzero answer for White means White has a legal capture or promotion (raw oracle).
TEST(ImmediateGain, GainMeansALegalCaptureOnPlayouts) {
  int gains = 0;
  postable::ForEachPlayoutPosition(17106, 1500, [&](TChessboard* p) {
    const int gain = postable::Unchanged(p, "GetImmediateMaterialGain", [&] { return int(GetImmediateMaterialGain(p)); });
    if (gain == 0) return;
    ++gains;
    bool capture = false;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const PieceCode taken = p->m_aBoard[m.to];
      const bool enPassant = KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) && taken == Empty;
      const bool promotion = KindOf(p->m_aBoard[m.from]) == KindPawn && (RankOf(m.to) == 0 || RankOf(m.to) == 7);
      if (promotion && gain == 9) capture = true;
      if (taken != Empty && PieceValue(taken) >= (gain == 3 ? 3 : gain)) capture = true;
      if (enPassant && gain == 1) capture = true;
    }
    ASSERT_TRUE(capture) << "gain " << gain;
  });
  EXPECT_GT(gains, 100);
}

}  // namespace
