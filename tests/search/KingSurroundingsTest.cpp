// Tests of the black king's surroundings and the figure counts: table rows of their edge cases
// and playout cross-checks of the counts against plain scans.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/Move.h"
#include "board/SquareSets.h"
#include "search/predicates/FigureCounts.h"
#include "search/predicates/KingSurroundings.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(KingSurroundings, WeakGuardRows) {
  postable::RunTable(
      "HasWeakGuardNextToBlackKing",
      {// Two ranks below the king's rank, or three files away: false at once.
       {"6k1/8/8/6P1/8/8/8/K7 w - - 0 1", "", {F("g5"), R("g5")}, 0},
       {"6k1/8/3P4/8/8/8/8/K7 w - - 0 1", "", {F("d6"), R("d6")}, 0},
       // On the king's file: f7 (left) covered only by the pawn on g6, the white king far away.
       {"6k1/8/6P1/8/8/8/8/K7 w - - 0 1", "", {F("g6"), R("g6")}, 1},
       // f7 held by a black man: the right square h7 decides.
       {"6k1/5p2/6P1/8/8/8/8/K7 w - - 0 1", "", {F("g6"), R("g6")}, 1},
       // Both squares also covered by a white knight (f7 by e5, h7 by f8... g5): false.
       {"5Nk1/5p2/6P1/8/8/8/8/K7 w - - 0 1", "", {F("g6"), R("g6")}, 0},
       // Off the king's file only the square toward the king; the white king next to it and no
       // white pawn below it: false.
       {"6k1/8/5P1K/8/8/8/8/8 w - - 0 1", "", {F("f6"), R("f6")}, 0},
       // The white king next to f6, a white pawn on f5 below it, a free black pawn on e7 on it.
       {"8/4pk2/8/4PPK1/8/8/8/8 w - - 0 1", "", {F("e5"), R("e5")}, 1},
       // The black pawn pinned along the rank against its king: no longer free.
       {"8/3Rpk2/8/4PPK1/8/8/8/8 w - - 0 1", "", {F("e5"), R("e5")}, 0}},
      [](TChessboard* p, const TCase& c) { return int(HasWeakGuardNextToBlackKing(p, c.Arg(0), c.Arg(1))); });
}

TEST(KingSurroundings, SafeBlackGuardMoveRows) {
  const auto op = [](TChessboard* p, const TCase& c) {
    TMove list[MaxMoves];
    return int(ListSafeBlackGuardMoves(p, c.Arg(0), c.Arg(1), list));
  };
  postable::RunTable("ListSafeBlackGuardMoves",
                     {// Nobody can guard a5.
                      {"7k/8/8/8/8/8/8/K7 b - - 0 1", "", {F("a5"), R("a5")}, 0},
                      // The knight on e1 guards d4 from c2 and f3; a white bishop takes on c2 unless
                      // it is pinned against its king (the pinning rook guards d4 twice as well).
                      {"7k/8/8/8/8/8/8/K3n3 b - - 0 1", "", {F("d4"), R("d4")}, 2},
                      {"7k/8/8/8/B7/8/8/K3n3 b - - 0 1", "", {F("d4"), R("d4")}, 1},
                      {"r6k/8/8/8/B7/8/8/K3n3 b - - 0 1", "", {F("d4"), R("d4")}, 4},  // the rook too: d8, xa4
                      // Next to the white king c2 is taken unless Black defends it (the rook: b4 kept,
                      // d2 next to the king taken).
                      {"7k/8/8/8/8/8/8/2K1n3 b - - 0 1", "", {F("d4"), R("d4")}, 1},
                      {"7k/8/8/8/8/8/1r6/2K1n3 b - - 0 1", "", {F("d4"), R("d4")}, 3}},
                     op);
}

TEST(KingSurroundings, SelectionRows) {
  postable::RunTable("CountBlackFiguresAroundBlackKing",
                     {{"6k1/5ppp/8/8/8/8/8/K7 w - - 0 1", "", {}, 3}, {"k7/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(CountBlackFiguresAroundBlackKing(p)); });
  postable::RunTable("CountWhiteAttacksAroundBlackKing", {{"k7/8/8/8/8/8/8/1R4K1 w - - 0 1", "", {}, 2}},
                     [](TChessboard* p, const TCase&) { return int(CountWhiteAttacksAroundBlackKing(p)); });
  postable::RunTable("CountSafeBlackPromotionPushes",
                     {{"k7/8/8/8/8/8/4p3/K7 b - - 0 1", "", {}, 1},
                      {"k7/8/8/8/8/8/4p3/K6R b - - 0 1", "", {}, 0},
                      {"k7/8/8/8/8/4p3/8/K7 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(CountSafeBlackPromotionPushes(p)); });
  postable::RunTable("HasBlackKingSingleFlightCorridor",
                     {{"k7/pp6/8/8/8/8/8/1R4K1 b - - 0 1", "", {}, 0}, {"k7/p7/8/8/8/8/8/1R4K1 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(HasBlackKingSingleFlightCorridor(p)); });
  const auto second = [](const char* s) {
    TSquareSet set{};
    AddSecondLineSquaresNextToEdgeSquare(Sq(s), &set);
    std::set<std::string> out;
    for (int i = 0; i < set.m_nCount; ++i) out.insert(SquareName(set.m_aSquares[i]));
    return out;
  };
  EXPECT_EQ(second("a8"), (std::set<std::string>{"a7", "b7", "b8"}));
  EXPECT_EQ(second("d8"), (std::set<std::string>{"c7", "d7", "e7"}));
  EXPECT_TRUE(second("d4").empty());
}

TEST(FigureCounts, Rows) {
  postable::RunTable("CountAdvancedBlackPawns",
                     {{"k7/7p/8/8/8/2p5/p7/K7 w - - 0 1", "", {0}, 1}, {"k7/7p/8/8/8/2p5/p7/K7 w - - 0 1", "", {1}, 2}},
                     [](TChessboard* p, const TCase& c) { return int(CountAdvancedBlackPawns(p, c.Arg(0) != 0)); });
  postable::RunTable("CountFreeBlackPawnsOn2ndRank",
                     {{"8/8/8/8/8/8/4p3/4k2K w - - 0 1", "", {}, 1},
                      {"k7/8/8/8/8/8/4p3/4R2K w - - 0 1", "", {}, 0},
                      {"k7/8/8/8/8/8/4p3/3NR2K w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(CountFreeBlackPawnsOn2ndRank(p)); });
  postable::RunTable("CountWhiteFiguresNearBlackKing",
                     {// A rook seeing two squares beside the king counts once; a pawn never.
                      {"8/8/8/3k4/8/8/3P4/4R1K1 w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(CountWhiteFiguresNearBlackKing(p)); });
}

TEST(FigureCounts, NeighbourCountsEqualPlainScansOnPlayouts) {
  postable::ForEachPlayoutPosition(313, 1000, [&](TChessboard* p) {
    for (int s = 0; s < 64; ++s) {
      int orth = 0, diag = 0;
      const PieceCode colour = p->m_aBoard[s] & (WhiteBit | BlackBit);
      for (int t = 0; t < 64; ++t) {
        const int df = std::abs(FileOf(t) - FileOf(s)), dr = std::abs(RankOf(t) - RankOf(s));
        if (df > 1 || dr > 1 || t == s) continue;
        const bool notOwn = !colour || !(p->m_aBoard[t] & colour);
        (df && dr ? diag : orth) += notOwn;
      }
      ASSERT_EQ(CountOrthogonalNeighboursNotOwn(p->m_aBoard, s), orth);
      ASSERT_EQ(CountDiagonalNeighboursNotOwn(p->m_aBoard, s), diag);
    }
  });
}

}  // namespace
