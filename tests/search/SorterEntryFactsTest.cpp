// Facts of the black-reply sorter's position: Black's promotion threat, material strength, the
// black king's square weight and White's check by a pawn.
#include <gtest/gtest.h>

#include <vector>

#include "board/HeuristicBits.h"
#include "search/sorters/SorterEntryFacts.h"
#include "tests/TestSquares.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SorterEntryFacts, BlackPromotionSquare) {
  const std::vector<TCase> rows = {
      // The push square covered by a knight: no threat; the knight pinned by a rook: a threat.
      {"7k/8/8/8/8/K1N5/3p4/8 b - -", "", {}, 255},
      {"7k/8/8/8/8/K1N1r3/3p4/8 b - -", "", {}, Sq("d2")},
      // Pinned along its diagonal the pawn may still take the pinning bishop, not push.
      {"8/8/8/8/5k2/8/3p4/2B4K b - -", "", {}, Sq("d2")},
      // Pinned along the rank it may not push; the rook a rank higher pins nothing.
      {"8/8/8/8/K7/8/R2p3k/8 b - -", "", {}, 255},
      {"8/8/8/8/K7/R7/3p3k/8 b - -", "", {}, Sq("d2")},
      // In check from a rook beside the pawn's file on the 1st rank: taking it promotes.
      {"K7/8/8/8/8/8/3p4/4R2k b - -", "", {}, Sq("d2")},
      // A 3rd-rank pawn beside a white king on the 1st rank with both squares ahead guarded by a
      // black rook; a knight that also covers d2 stops it.
      {"3r3k/8/8/8/8/3p4/8/4K3 b - -", "", {}, Sq("d3")},
      {"3r3k/8/8/8/8/1N1p4/8/4K3 b - -", "", {}, 255},
  };
  postable::RunTable("FindBlackPromotionSquare", rows,
                     [](TChessboard* p, const TCase&) { return int(FindBlackPromotionSquare(p)); });
}

TEST(SorterEntryFacts, LoneBlackFigure) {
  struct TRow {
    const char* fen;
    const char* square;
    int expected;
  };
  const TRow rows[] = {
      // Not attacked: 0; attacked and defended by a pawn: 1; attacked and loose: 2.
      {"7k/8/8/3n4/8/8/8/K7 b - -", "d5", 0},
      {"7k/8/4p3/3n4/8/8/8/K2R4 b - -", "d5", 1},
      {"7k/8/8/3n4/8/8/8/K2R4 b - -", "d5", 2},
      // Beside its king with one white attacker: 1; with a second one behind it: 2.
      {"8/8/3k4/3n4/8/8/8/K2R4 b - -", "d5", 1},
      {"8/8/3k4/3n4/8/8/3Q4/K2R4 b - -", "d5", 2},
      // The white king next to a loose figure away from the black king: 2.
      {"7k/8/8/3n4/4K3/8/8/8 b - -", "d5", 2},
      // A rook is chosen before the bishop; two figures: none.
      {"7k/8/8/8/8/8/K7/7r b - -", "h1", 0},
      {"7k/8/8/8/8/8/K7/6br b - -", nullptr, 0},
  };
  for (const TRow& row : rows) {
    postable::TTablePosition pos = postable::PositionOf(row.fen, nullptr);
    uint8_t square = 0;
    EXPECT_EQ(ClassifyLoneBlackFigure(pos.position, &square), row.expected) << row.fen;
    EXPECT_EQ(square, row.square ? Sq(row.square) : 255) << row.fen;
  }
}

TEST(SorterEntryFacts, BlackStrongAgainstAQueen) {
  struct TRow {
    const char* fen;
    uint32_t heur;
    uint8_t flights;
    bool expected;
  };
  // White's 9 needs 12 without heuristics (4/3), 13 with one (3/2); one flight is never enough
  // and SH_FINDFORCEDMATE rules it out.
  const TRow rows[] = {
      {"rr2k3/pp6/8/8/8/8/8/6KQ b - -", 0, 2, true},
      {"rr2k3/pp6/8/8/8/8/8/6KQ b - -", SH_KEEPKINGONTHEEDGE, 2, false},
      {"rr2k3/ppp5/8/8/8/8/8/6KQ b - -", SH_KEEPKINGONTHEEDGE, 2, true},
      {"rr2k3/ppp5/8/8/8/8/8/6KQ b - -", 0, 1, false},
      {"rr2k3/ppp5/8/8/8/8/8/6KQ b - -", SH_FINDFORCEDMATE, 2, false},
  };
  for (const TRow& row : rows) {
    postable::TTablePosition pos = postable::PositionOf(row.fen, nullptr);
    pos.position->m_nHeur = row.heur;
    EXPECT_EQ(IsBlackStrong(pos.position, row.flights), row.expected) << row.fen << " " << row.heur;
  }
}

TEST(SorterEntryFacts, BlackKingSquareWeight) {
  struct TRow {
    const char* fen;
    uint16_t flags;
    int expected;
  };
  const TRow rows[] = {
      {"7k/8/8/8/8/8/8/K7 b - -", 0, 8},   {"7k/8/8/8/8/8/8/K7 b - -", 0x2, 20},
      {"7k/8/8/8/8/8/8/K7 b - -", 0x8, 3}, {"7k/8/8/8/8/8/8/K7 b - -", 0xA, 3},
      {"4k3/8/8/8/8/8/8/K7 b - -", 0, 4},  {"4k3/8/8/8/8/8/8/K7 b - -", 0x2, 12},
      {"8/8/8/8/4k3/8/8/K7 b - -", 0, -2}, {"8/6k1/8/8/8/8/8/K7 b - -", 0, 0},
  };
  for (const TRow& row : rows) {
    postable::TTablePosition pos = postable::PositionOf(row.fen, nullptr);
    pos.position->m_shFlags = row.flags;
    EXPECT_EQ(GetBlackKingRingWeight(pos.position), row.expected) << row.fen << " " << row.flags;
  }
}

TEST(SorterEntryFacts, WhitePawnChecks) {
  const std::vector<TCase> checks = {
      {"8/8/3k4/8/4P3/8/8/K7 w - -", "", {}, 1},  // e4-e5
      {"8/8/8/3k4/8/8/4P3/K7 w - -", "", {}, 1},  // e2-e4
      {"8/8/8/4k3/8/8/4P3/K7 w - -", "", {}, 0},
      // The pawn is pinned to its king by a bishop.
      {"8/7b/3k4/8/4P3/8/8/1K6 w - -", "", {}, 0},
  };
  postable::RunTable("CanWhitePawnGiveCheck", checks,
                     [](TChessboard* p, const TCase&) { return int(CanWhitePawnGiveCheck(p)); });
}

}  // namespace
