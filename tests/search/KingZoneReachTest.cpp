// Figure reach of the king zones: table rows through the shared harness and, for the sliders,
// the plain oracle "within reach or attacking a square of the king's 3x3 zone" on playouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "board/BoardTables.h"
#include "search/predicates/KingZoneReach.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(KingZoneReach, FigureReachOfTheBlackKingZone) {
  const std::vector<TCase> rows = {
      // Two files and two ranks off: a queen or bishop reaches, a rook does not.
      {"8/8/4k3/8/2Q5/8/8/K7 b - - 0 1", "", {Sq("c4")}, 1},
      {"8/8/4k3/8/2B5/8/8/K7 b - - 0 1", "", {Sq("c4")}, 1},
      {"8/8/4k3/8/2R5/8/8/K7 b - - 0 1", "", {Sq("c4")}, 0},
      // On the king's file, the square next to the king occupied: still reaches; a blocker between stops it.
      {"8/8/4k3/4p3/8/8/8/K3Q3 b - - 0 1", "", {Sq("e1")}, 1},
      {"8/8/4k3/4p3/8/8/8/K3R3 b - - 0 1", "", {Sq("e1")}, 1},
      {"8/8/4k3/8/4p3/8/8/K3Q3 b - - 0 1", "", {Sq("e1")}, 0},
      {"8/8/4k3/8/4p3/8/8/K3R3 b - - 0 1", "", {Sq("e1")}, 0},
      // Rank approach of a rook one rank off; the diagonal approach of a bishop.
      {"8/8/4k3/R7/8/8/8/K7 b - - 0 1", "", {Sq("a5")}, 1},
      {"8/8/4k3/R1p5/8/8/8/K7 b - - 0 1", "", {Sq("a5")}, 0},
      {"8/8/4k3/8/8/8/B7/K7 b - - 0 1", "", {Sq("a2")}, 1},
      {"8/8/4k3/8/8/1p6/B7/K7 b - - 0 1", "", {Sq("a2")}, 0},
      // Knights: three files and two ranks away reach, three and three do not.
      {"8/8/4k3/8/1N6/8/8/K7 b - - 0 1", "", {Sq("b4")}, 1},
      {"8/8/4k3/8/8/1N6/8/K7 b - - 0 1", "", {Sq("b3")}, 0},
      // Either colour counts; kings, pawns and empty squares do not.
      {"8/8/4k3/8/2q5/8/8/K7 b - - 0 1", "", {Sq("c4")}, 1},
      {"8/8/4k3/3P4/8/8/8/K7 b - - 0 1", "", {Sq("d5")}, 0},
      {"8/8/4k3/8/8/8/8/K7 b - - 0 1", "", {Sq("d5")}, 0},
  };
  postable::RunTable("DoesFigureReachBlackKingZone", rows, [](TChessboard* p, const TCase& c) {
    return int(DoesFigureReachBlackKingZone(p, uint8_t(c.Arg(0))));
  });
}

TEST(KingZoneReach, QueenAndPieceCounts) {
  const std::vector<TCase> queens = {
      {"8/8/4k3/8/2Q5/8/8/K6Q b - - 0 1", "", {}, 2},
      {"8/8/4k3/8/8/8/8/K6Q b - - 0 1", "", {}, 1},
      {"8/8/4k3/8/8/5p2/8/K6Q b - - 0 1", "", {}, 0},
  };
  postable::RunTable("CountWhiteQueensNearBlackKing", queens, [](TChessboard* p, const TCase&) {
    // Without tracked squares every queen on the board counts; with them only the tracked one.
    uint8_t saved[8];
    std::memcpy(saved, p->m_aTracked, sizeof saved);
    p->m_aTracked[TrkValid] = 0;
    const int untracked = CountWhiteQueensNearBlackKing(p);
    p->m_aTracked[TrkValid] = 1;
    p->m_aTracked[TrkQueen] = Sq("c4");
    EXPECT_LE(CountWhiteQueensNearBlackKing(p), 1);
    std::memcpy(p->m_aTracked, saved, sizeof saved);
    return untracked;
  });
  const std::vector<TCase> heavy = {
      {"8/8/4k3/8/2Q1R3/8/8/K6R b - - 0 1", "", {}, 2},
  };
  postable::RunTable("CountWhiteHeavyPiecesNearBlackKing", heavy,
                     [](TChessboard* p, const TCase&) { return int(CountWhiteHeavyPiecesNearBlackKing(p)); });
  const std::vector<TCase> minor = {
      {"8/8/4k3/8/1N6/8/B7/K5NB b - - 0 1", "", {}, 3},
  };
  postable::RunTable("CountWhiteMinorPiecesNearBlackKing", minor,
                     [](TChessboard* p, const TCase&) { return int(CountWhiteMinorPiecesNearBlackKing(p)); });
  const std::vector<TCase> own = {
      {"8/8/4k3/8/8/K7/8/4q3 b - - 0 1", "", {}, 1},
      {"8/8/4k3/8/4p3/K7/8/4q3 b - - 0 1", "", {}, 0},
  };
  postable::RunTable("IsBlackQueenNearOwnKing", own, [](TChessboard* p, const TCase&) { return int(IsBlackQueenNearOwnKing(p)); });
}

TEST(KingZoneReach, CachedBlackQueenAnswer) {
  auto root = perftboards::MakeRoot("8/8/4k3/8/8/2q5/8/K7 w - - 0 1", 41);
  TChessboard* p = &root->board;
  int8_t cache = -1;
  EXPECT_TRUE(DoesBlackQueenReachWhiteKingZoneCached(p, &cache));
  EXPECT_EQ(cache, 1);
  cache = 0;  // a stored answer is returned without a test
  EXPECT_FALSE(DoesBlackQueenReachWhiteKingZoneCached(p, &cache));
  EXPECT_EQ(cache, 0);
}

TEST(KingZoneReach, UndefendedMinorsAndKnightChecks) {
  const std::vector<TCase> lines = {
      {"4k3/8/8/8/1N1q4/8/8/K7 w - - 0 1", "", {Sq("d4")}, 1},
      // Defended by the king; behind another figure.
      {"4k3/8/8/8/8/1N1q4/K7/8 w - - 0 1", "", {Sq("d3")}, 0},
      {"4k3/8/8/8/Np1q4/8/8/K7 w - - 0 1", "", {Sq("d4")}, 0},
      {"7k/3B4/8/8/3q4/8/8/K7 w - - 0 1", "", {Sq("d4")}, 1},
  };
  postable::RunTable("SeesUndefendedWhiteMinorOnLines", lines, [](TChessboard* p, const TCase& c) {
    return int(SeesUndefendedWhiteMinorOnLines(p, uint8_t(c.Arg(0))));
  });
  // A knight with a checking jump stands at an even file-plus-rank distance from the white king, so
  // every square one jump from it lies at an odd distance and is refused: the test never holds.
  const std::vector<TCase> knights = {
      {"4k3/8/8/8/4n3/8/8/3K4 w - - 0 1", "", {Sq("c5")}, 0},
      {"4k3/8/8/8/4n3/8/8/3K4 w - - 0 1", "", {Sq("d3")}, 0},
      {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", "", {Sq("c3")}, 0},
  };
  postable::RunTable("CanUndefendedBlackKnightReachSquare", knights, [](TChessboard* p, const TCase& c) {
    return int(CanUndefendedBlackKnightReachSquare(p, uint8_t(c.Arg(0))));
  });
  postable::ForEachPlayoutPosition(1432, 300, [&](TChessboard* p) {
    for (int s = 0; s < 64; ++s) EXPECT_FALSE(CanUndefendedBlackKnightReachSquare(p, uint8_t(s))) << "square " << s;
  });
}

// Within two king steps (rooks: one), or attacking a square of the king's 3x3 zone.
bool OracleReachesZone(const TChessboard* p, int s, int k) {
  const PieceCode kind = KindOf(p->m_aBoard[s]);
  if (KingDistance(s, k) <= (kind == KindRook ? 1 : 2)) return true;
  for (int z = 0; z < 64; ++z)
    if (KingDistance(z, k) <= 1 && testboards::OracleAttacks(p->m_aBoard, s, z)) return true;
  return false;
}

TEST(KingZoneReach, SlidersMatchTheZoneAttackOracle) {
  int reached = 0, tested = 0;
  postable::ForEachPlayoutPosition(1430, 1200, [&](TChessboard* p) {
    const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
    if (bk >= 64 || wk >= 64) return;
    bool blackQueen = false;
    for (int s = 0; s < 64; ++s) {
      const PieceCode kind = KindOf(p->m_aBoard[s]);
      if (kind != KindBishop && kind != KindRook && kind != KindQueen) continue;
      const bool oracle = OracleReachesZone(p, s, bk);
      EXPECT_EQ(DoesFigureReachBlackKingZone(p, uint8_t(s)), oracle) << "square " << s;
      if (p->m_aBoard[s] == BQ && OracleReachesZone(p, s, wk)) blackQueen = true;
      reached += oracle;
      ++tested;
    }
    EXPECT_EQ(DoesBlackQueenReachWhiteKingZone(p), blackQueen);
  });
  EXPECT_GT(reached, 100);
  EXPECT_GT(tested, 1000);
}

// The knight jumps listed are exactly those from which a knight checks the white king.
TEST(KingZoneReach, KnightChecksMatchTheRawBoard) {
  postable::ForEachPlayoutPosition(1431, 300, [&](TChessboard* p) {
    const int wk = p->WhiteKingSquare();
    if (wk >= 64) return;
    for (int s = 0; s < 64; ++s) {
      TMove out[8];
      const int n = ListKnightChecksOnWhiteKing(p, FileOf(s), RankOf(s), out);
      int expected = 0;
      for (int t = 0; t < 64; ++t) {
        const int df = std::abs(FileOf(t) - FileOf(s)), dr = std::abs(RankOf(t) - RankOf(s));
        const int kf = std::abs(FileOf(t) - FileOf(wk)), kr = std::abs(RankOf(t) - RankOf(wk));
        if (df * dr == 2 && kf * kr == 2 && !IsBlackPiece(p->m_aBoard[t])) ++expected;
      }
      EXPECT_EQ(n, expected) << "square " << s;
    }
  });
}

}  // namespace
