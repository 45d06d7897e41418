#include <gtest/gtest.h>

#include <utility>

#include "search/predicates/TrappedPieces.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(TrappedPiecesTest, BishopCaughtOnEdge) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/1p6/1P6/B3K3 w", "", {Sq("a1")}, 1},    // the corner bishop behind a blocked pawn
      {"4k3/8/8/8/8/p1p5/1P6/B3K3 w", "", {Sq("a1")}, 0},   // the pawn may take: not blocked
      {"4k3/8/8/8/8/8/1P6/B3K3 w", "", {Sq("a1")}, 0},      // nothing in front of the pawn
      {"4k3/8/8/8/8/8/8/2B1K3 w", "", {Sq("c1")}, 0},       // next to free centre squares
      {"4k3/8/8/8/8/1p1p4/1P1P4/2B1K3 w", "", {Sq("c1")}, 1},  // both ways blocked
      {"4k3/8/8/8/p7/P7/8/1B2K3 w", "", {Sq("b1")}, 0},     // b1: c2 is free
      {"4k3/8/8/8/8/p1p5/P1P5/1B2K3 w", "", {Sq("b1")}, 1}, // a2 and c2 blocked
  };
  postable::RunTable("IsWhiteBishopCaughtOnEdge", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(IsWhiteBishopCaughtOnEdge(p, static_cast<uint8_t>(c.Arg(0))));
  });
}

TEST(TrappedPiecesTest, RookTrappedByPawns) {
  const std::vector<postable::TCase> rows = {
      {"7k/8/8/8/8/p1b5/Pp6/RK6 w", "", {Sq("a1")}, 1},    // blocked a2; the king walled in behind b2
      {"7k/8/8/8/8/p7/Pp6/RK1N4 w", "", {Sq("a1")}, 0},    // the knight can take b2
      {"7k/8/8/8/8/8/Pp6/RK6 w", "", {Sq("a1")}, 0},       // a2 is not blocked
      {"7k/8/8/8/8/8/8/R3K3 w", "", {Sq("a1")}, 0},        // free squares beside it
      {"7k/8/8/8/b7/p2p4/P1p5/R1K5 w", "", {Sq("a1")}, 1}, // b1 held by c2, itself held by d3
      {"7k/8/8/8/b7/p7/P1p5/R1K5 w", "", {Sq("a1")}, 0},   // c2 unsupported: b1 is a way out
  };
  postable::RunTable("IsWhiteRookTrappedByPawns", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(IsWhiteRookTrappedByPawns(p, static_cast<uint8_t>(c.Arg(0))));
  });
}

// Over random positions: a rook with an empty neighbour that no black pawn could guard is free;
// a rook whose every neighbour is the border or a blocked white pawn is trapped.
TEST(TrappedPiecesTest, RookAgainstNeighbourRules) {
  int free = 0;
  postable::ForEachPlayoutPosition(19116, 2000, [&](TChessboard* p) {
    for (int s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != WR) continue;
      bool open = false, walled = true;
      for (const auto& [df, dr] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        const int f = FileOf(s) + df, r = RankOf(s) + dr;
        if (!IsOnBoard(f, r)) continue;
        const int n = SquareOf(f, r);
        walled = walled && IsBlockedWhitePawn(p->m_aBoard, n);
        const bool guardable = r < 6 && ((f > 0 && p->At(f - 1, r + 1) == BP) || (f < 7 && p->At(f + 1, r + 1) == BP));
        open = open || (p->m_aBoard[n] == Empty && !guardable);
      }
      const bool trapped = postable::Unchanged(p, "IsWhiteRookTrappedByPawns", [&] {
        return IsWhiteRookTrappedByPawns(p, static_cast<uint8_t>(s));
      });
      if (open) EXPECT_FALSE(trapped) << "rook on " << s;
      if (walled) EXPECT_TRUE(trapped) << "rook on " << s;
      free += open;
    }
  });
  EXPECT_GT(free, 100);
}

}  // namespace
