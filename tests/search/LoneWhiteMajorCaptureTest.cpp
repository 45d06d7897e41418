// Black taking White's only queen or rook, and the sorter fact built on it.
#include <gtest/gtest.h>

#include <vector>

#include "board/HeuristicBits.h"
#include "search/predicates/LoneWhiteMajorCapture.h"
#include "search/sorters/SorterEntryFacts.h"
#include "tests/TestSquares.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(LoneWhiteMajorCapture, Table) {
  const std::vector<TCase> rows = {
      // A knight takes the lone rook; a queen beside it makes two majors.
      {"7k/8/8/8/8/1n6/8/R3K3 b - -", "", {}, 1},
      {"7k/8/8/8/8/1n6/8/R2QK3 b - -", "", {}, 0},
      // A lone queen taken by a bishop; no queen or rook at all.
      {"7k/8/8/8/8/8/1b6/Q3K3 b - -", "", {}, 1},
      {"7k/8/8/8/8/1n6/8/B3K3 b - -", "", {}, 0},
      // The rook giving check is left out, the same rook off the king's rank is not.
      {"7k/R7/1n6/8/8/8/8/4K3 w - -", "a7a8", {}, 0},
      {"2n4k/R7/8/8/8/8/8/4K3 b - -", "", {}, 1},
      // Next to the black king: 0 even with a knight on it; one file farther: 1.
      {"4n2k/6R1/8/8/8/8/8/4K3 b - -", "", {}, 0},
      {"3n3k/5R2/8/8/8/8/8/4K3 b - -", "", {}, 1},
      // The only attacker pinned against its king.
      {"8/8/8/8/2k5/1n6/B7/R3K3 b - -", "", {}, 0},
      {"8/8/8/8/2k5/1n6/8/R3K3 b - -", "", {}, 1},
      // Double check with the rook one of the checkers; a knight's check leaves the rook takeable.
      {"4k3/8/8/8/4N2b/8/8/K3R3 w - -", "e4d6", {}, 0},
      {"4k2b/8/8/4N3/8/8/8/R5K1 w - -", "e5d6", {}, 1},
      // The rook reached by play, tracked squares moved along.
      {"6k1/8/8/8/8/1n6/8/4K2R b - -", "g8f8 h1a1", {}, 1},
  };
  postable::RunTable("CanBlackCaptureLoneWhiteMajor", rows,
                     [](TChessboard* p, const TCase&) { return int(CanBlackCaptureLoneWhiteMajor(p)); });
}

TEST(LoneWhiteMajorCapture, SorterFact) {
  // args: reduced scoring, SH_FINDFORCEDMATE set for the call.
  const std::vector<TCase> rows = {
      {"4k2b/8/8/4N3/8/8/8/R5K1 w - -", "e5d6", {0, 0}, 1},
      {"4k2b/8/8/4N3/8/8/8/R5K1 w - -", "e5d6", {1, 0}, 0},
      {"4k2b/8/8/4N3/8/8/8/R5K1 w - -", "e5d6", {0, 1}, 0},
      // Takeable, but Black is not in check.
      {"7k/8/8/8/8/1n6/8/R3K3 b - -", "", {0, 0}, 0},
  };
  postable::RunTable("IsLoneWhiteMajorCaptureFact", rows, [](TChessboard* p, const TCase& row) {
    const uint32_t heur = p->m_nHeur;
    if (row.Arg(1)) p->m_nHeur |= SH_FINDFORCEDMATE;
    const int got = IsLoneWhiteMajorCaptureFact(p, row.Arg(0) != 0);
    p->m_nHeur = heur;
    return got;
  });
}

// Generate and filter on playouts: the lone major's square is the one a board scan finds, and a
// yes with Black out of check is backed by a legal capture on it by a unit other than the king.
TEST(LoneWhiteMajorCapture, AgreesWithLegalCaptures) {
  int yes = 0, lone = 0;
  postable::ForEachPlayoutPosition(2117, 4000, [&](TChessboard* p) {
    if (p->m_shPliesLeft & 1) return;  // White to move
    const uint8_t* c = p->m_aCounts;
    uint8_t scan = NoSquare;
    if (c[CntWhiteQueens] + c[CntWhiteRooks] == 1)
      for (uint8_t s = 0; s < 64 && scan == NoSquare; ++s)
        if (p->m_aBoard[s] == WQ || p->m_aBoard[s] == WR) scan = s;
    ASSERT_EQ(FindLoneWhiteMajorSquare(p), scan);
    if (scan == NoSquare) return;
    ++lone;
    const bool got = postable::Unchanged(p, "CanBlackCaptureLoneWhiteMajor", [&] { return CanBlackCaptureLoneWhiteMajor(p); });
    if (!got || p->m_nBlackCheck != NoSquare) return;
    ++yes;
    bool legal = false;
    for (const TMove& m : postable::OracleLegalMoves(p))
      if (m.to == scan && p->m_aBoard[m.from] != BK) legal = true;
    EXPECT_TRUE(legal) << "no legal capture on " << int(scan);
  });
  EXPECT_GT(lone, 100);
  EXPECT_GT(yes, 5);
}

}  // namespace
