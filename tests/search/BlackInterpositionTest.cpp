// Safe black interposition on a line and Black's moves other than losing checks: hand rows and
// playout cross-checks against the raw-board oracle.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/BoardTables.h"
#include "search/predicates/BlackInterposition.h"
#include "search/predicates/BlackMoveCount.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int Interposes(TChessboard* p, const TCase& c) {
  return CanBlackInterposeSafelyBetween(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))) ? 1 : 0;
}

TEST(BlackInterposition, TableRows) {
  const std::vector<TCase> rows = {
      // Neighbours: nothing between.
      {"7k/8/8/8/8/8/8/K3R3 b - -", "", {Sq("e1"), Sq("e2")}, 0},
      // The knight on e5 is attacked by the rook and defended by the bishop on c7.
      {"7k/2b1b3/2n5/8/8/8/8/K3R3 b - -", "", {Sq("e1"), Sq("e7")}, 1},
      // No defender and the king far away.
      {"7k/4b3/2n5/8/8/8/8/K3R3 b - -", "", {Sq("e1"), Sq("e7")}, 0},
      // Next to the black king with one attacker it holds...
      {"4b3/8/2n5/8/3k4/8/8/K3R3 b - -", "", {Sq("e1"), Sq("e8")}, 1},
      // ...with the queen behind the rook (an x-ray) it does not.
      {"4b3/8/2n5/8/3k4/8/4R3/K3Q3 b - -", "", {Sq("e2"), Sq("e8")}, 0},
      // A pawn blocking on the first rank (as a queen) next to its king.
      {"7K/8/8/8/8/8/3pk3/R6B b - -", "", {Sq("a1"), Sq("h1")}, 1},
      // In check: the king steps onto d7 between c6 and e8...
      {"R3k3/8/8/8/8/8/8/K7 b - -", "", {Sq("c6"), Sq("e8")}, 1},
      // ...unless White covers d7.
      {"R3k3/8/8/1B6/8/8/8/K7 b - -", "", {Sq("c6"), Sq("e8")}, 0},
      // A rook pinned on the diagonal may not leave it for d8; unpinned it holds next to its king.
      {"R3k3/3r4/8/1B6/8/8/8/K7 b - -", "", {Sq("a8"), Sq("e8")}, 0},
      {"R3k3/3r4/8/8/8/8/8/K7 b - -", "", {Sq("a8"), Sq("e8")}, 1},
      // Not on one line: false.
      {"R3k3/3r4/8/8/8/8/8/K7 b - -", "", {Sq("a8"), Sq("b6")}, 0},
  };
  postable::RunTable("CanBlackInterposeSafelyBetween", rows, Interposes);
}

// On an open line, a true answer needs a legal black move onto a square strictly between.
TEST(BlackInterposition, TrueNeedsALegalBlock) {
  int answeredTrue = 0;
  postable::ForEachPlayoutPosition(16103, 240, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->WhiteKingSquare() >= 64 || p->BlackKingSquare() >= 64) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int a = 0; a < 64; a += 5)
      for (int b = 0; b < 64; ++b) {
        const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
        if (a == b || (df && dr && std::abs(df) != std::abs(dr))) continue;
        // Callers pass lines whose squares between are empty.
        const int n = std::max(std::abs(df), std::abs(dr));
        bool open = true;
        for (int k = 1; k < n; ++k) open = open && p->m_aBoard[SquareOf(FileOf(a) + df / n * k, RankOf(a) + dr / n * k)] == Empty;
        if (!open) continue;
        const bool got = postable::Unchanged(p, "CanBlackInterposeSafelyBetween", [&] {
          return CanBlackInterposeSafelyBetween(p, static_cast<uint8_t>(a), static_cast<uint8_t>(b));
        });
        if (!got) continue;
        ++answeredTrue;
        bool reachable = false;
        for (const TMove& m : legal) {
          const int mf = FileOf(m.to) - FileOf(a), mr = RankOf(m.to) - RankOf(a);
          const int k = std::max(std::abs(mf), std::abs(mr));
          if (k > 0 && k < n && mf * n == df * k && mr * n == dr * k) reachable = true;
        }
        EXPECT_TRUE(reachable) << "a " << a << " b " << b;
      }
  });
  EXPECT_GT(answeredTrue, 50);
}

int RawCount(TChessboard* p, const TCase&) { return CountBlackMovesExceptLosingChecks(p); }

// The number of legal black moves left out.
int LeftOut(TChessboard* p, const TCase&) {
  return static_cast<int>(postable::OracleLegalMoves(p).size()) - CountBlackMovesExceptLosingChecks(p);
}

TEST(BlackMoveCount, TableRows) {
  postable::RunTable("CountBlackMovesExceptLosingChecks",
                     {
                         // White to move and in check.
                         {"4k3/8/8/8/8/8/8/r3K3 w - -", "", {}, 1},
                         // Stalemate.
                         {"k7/2Q5/8/8/8/8/8/4K3 b - -", "", {}, 0},
                         // Quiet moves only: the king's three steps.
                         {"k7/8/8/8/8/8/8/4K3 b - -", "", {}, 3},
                     },
                     RawCount);
  postable::RunTable("CountBlackMovesExceptLosingChecks left out",
                     {
                         // Ra1+ and Re5+ are both taken by the bishop on c3.
                         {"k7/8/8/r7/8/2B5/8/4K3 b - -", "", {}, 2},
                         // The bishop is pinned: every check counts.
                         {"k7/8/8/b6r/8/2B5/8/4K3 b - -", "", {}, 0},
                         // Re2+ next to the king and undefended; Ra1+ counts.
                         {"k7/8/8/8/8/8/r7/4K3 b - -", "", {}, 1},
                         // Defended by the pawn on f3, Re2+ counts (and so does f2+, defended by the rook).
                         {"k7/8/8/8/8/5p2/r7/4K3 b - -", "", {}, 0},
                         // Double checks two squares off count even though the rook on a2 attacks c2 and g2.
                         {"4r2k/8/8/8/8/4n3/R7/4K3 b - -", "", {}, 0},
                         // Double checks on d2 and f2, next to the king and undefended, do not.
                         {"4r2k/8/8/8/8/4b3/8/4K3 b - -", "", {}, 2},
                         // Castling with check, Rf8+ and Rh1+: all far from the king.
                         {"4k2r/8/8/8/8/8/8/5K2 b k -", "", {}, 0},
                     },
                     LeftOut);
}

// Every quiet legal move counts and no more than the legal moves do.
TEST(BlackMoveCount, BetweenQuietAndLegal) {
  postable::ForEachPlayoutPosition(16104, 300, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->WhiteKingSquare() >= 64 || p->BlackKingSquare() >= 64) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    int quiet = 0;
    for (const TMove& m : legal) quiet += postable::OracleGivesCheck(p, m) ? 0 : 1;
    const int got = postable::Unchanged(p, "CountBlackMovesExceptLosingChecks", [&] { return int(CountBlackMovesExceptLosingChecks(p)); });
    EXPECT_GE(got, quiet);
    EXPECT_LE(got, static_cast<int>(legal.size()));
  });
}

}  // namespace
