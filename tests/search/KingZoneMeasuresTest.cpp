// Black-king zone measures: plain oracles on playout positions and table rows, the position left
// byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>

#include "board/BoardTables.h"
#include "search/predicates/KingZoneMeasures.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Second-ring escapes by the plain attack rules: the ring square holds no black unit and is not
// attacked; some square next to both kings' squares holds no black unit and is not attacked with
// the black king lifted. Edge squares count half.
int OracleSecondRing(const TChessboard* p, int cap) {
  const int bk = testboards::KingSquareOf(p->m_aBoard, false);
  if (bk < 0) return 0;
  PieceCode lifted[64];
  std::memcpy(lifted, p->m_aBoard, 64);
  lifted[bk] = Empty;
  int full = 0, edge = 0;
  for (int s = 0; s < 64; ++s) {
    if (KingDistance(s, bk) != 2 || IsBlackPiece(p->m_aBoard[s])) continue;
    if (testboards::OracleAttackedBy(p->m_aBoard, s, true)) continue;
    bool through = false;
    for (int c = 0; c < 64 && !through; ++c)
      through = KingDistance(c, bk) == 1 && KingDistance(c, s) == 1 && !IsBlackPiece(p->m_aBoard[c]) &&
                !testboards::OracleAttackedBy(lifted, c, true);
    if (through) (IsEdgeSquare(s) ? edge : full) += 1;
  }
  return std::min(cap, full + edge / 2);
}

// White units (king excluded) attacking a square next to the black king, plus the white king
// within two steps.
int OracleZoneGuards(const TChessboard* p, bool pawns) {
  const int bk = testboards::KingSquareOf(p->m_aBoard, false), wk = testboards::KingSquareOf(p->m_aBoard, true);
  if (bk < 0) return 0;
  std::set<int> guards;
  if (wk >= 0 && KingDistance(wk, bk) <= 2) guards.insert(wk);
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || c == WK || (!pawns && c == WP)) continue;
    for (int z = 0; z < 64; ++z)
      if (KingDistance(z, bk) == 1 && testboards::OracleAttacks(p->m_aBoard, s, z)) guards.insert(s);
  }
  return static_cast<int>(guards.size());
}

int OraclePawnsNear(const TChessboard* p) {
  const int bk = testboards::KingSquareOf(p->m_aBoard, false);
  int n = 0;
  for (int s = 0; s < 64 && bk >= 0; ++s)
    n += p->m_aBoard[s] == WP && std::abs(FileOf(s) - FileOf(bk)) <= 2 && RankOf(s) <= RankOf(bk) &&
         RankOf(s) + 2 >= RankOf(bk);
  return n;
}

TEST(KingZoneMeasures, AgreeWithPlainAttackRulesOnPlayouts) {
  int escapes = 0;
  postable::ForEachPlayoutPosition(2101, 1500, [&](TChessboard* p) {
    if (p->BlackKingSquare() >= 64) return;
    const int ring3 = postable::Unchanged(p, "escapes", [&] { return CountBlackKingSecondRingEscapes(p); });
    const int ring4 = postable::Unchanged(p, "escapes 4", [&] { return CountBlackKingSecondRingEscapesUpTo4(p); });
    const int ring6 = postable::Unchanged(p, "escapes 6", [&] { return CountBlackKingSecondRingEscapesUpTo6(p); });
    EXPECT_EQ(ring3, OracleSecondRing(p, 3));
    EXPECT_EQ(ring4, OracleSecondRing(p, 4));
    EXPECT_EQ(ring6, OracleSecondRing(p, 6));
    escapes += ring6 > 3;
    EXPECT_EQ(CountWhiteGuardsOfBlackKingZone(p), OracleZoneGuards(p, true));
    EXPECT_EQ(CountWhiteFigureGuardsOfBlackKingZone(p), OracleZoneGuards(p, false));
    EXPECT_EQ(CountWhitePawnsNearBlackKing(p), OraclePawnsNear(p));
  });
  EXPECT_GT(escapes, 20);  // the caps are exercised
}

// Fewest king steps from the black king (lifted) to a central square over squares that hold no
// black unit and that White does not attack: a lower bound of both centre measures.
int OracleCentreSteps(const TChessboard* p) {
  const int bk = testboards::KingSquareOf(p->m_aBoard, false);
  PieceCode b[64];
  std::memcpy(b, p->m_aBoard, 64);
  b[bk] = Empty;
  auto centre = [](int s) { return FileOf(s) >= 2 && FileOf(s) <= 5 && RankOf(s) >= 2 && RankOf(s) <= 5; };
  if (centre(bk)) return 0;
  int dist[64];
  std::fill(dist, dist + 64, -1);
  dist[bk] = 0;
  std::deque<int> queue{bk};
  while (!queue.empty()) {
    const int a = queue.front();
    queue.pop_front();
    for (int s = 0; s < 64; ++s) {
      if (KingDistance(a, s) != 1 || dist[s] >= 0 || IsBlackPiece(b[s]) || testboards::OracleAttackedBy(b, s, true)) continue;
      dist[s] = dist[a] + 1;
      if (centre(s)) return dist[s];
      queue.push_back(s);
    }
  }
  return 64;
}

TEST(KingZoneMeasures, CentreStepsAreRealWalks) {
  postable::ForEachPlayoutPosition(2102, 800, [&](TChessboard* p) {
    if (p->BlackKingSquare() >= 64) return;
    const int lower = std::min(6, OracleCentreSteps(p));
    const int get = postable::Unchanged(p, "GetBlackKingDistanceToCentre", [&] { return int(GetBlackKingDistanceToCentre(p)); });
    const int way = postable::Unchanged(p, "MeasureBlackKingWayToCentre", [&] { return int(MeasureBlackKingWayToCentre(p)); });
    EXPECT_GE(get, lower);
    EXPECT_GE(way, lower);
    EXPECT_LE(get, 6);
    EXPECT_LE(way, 6);
    EXPECT_EQ(get == 0, lower == 0);
    EXPECT_EQ(way == 0, lower == 0);
  });
}

TEST(KingZoneMeasures, Rows) {
  postable::RunTable("HasBlackNonKingMove",
                     {
                         {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
                         {"4k3/8/8/8/8/8/p7/4K3 w - - 0 1", "", {}, 1},
                         // Two mobile units, both hanging.
                         {"4k3/8/8/8/8/8/R1n5/n3K3 w - - 0 1", "", {}, 1},
                         // A lone mobile knight next to the white king: guarded only by a blocked pawn.
                         {"4k3/8/8/8/8/2p5/2Pn4/4K3 w - - 0 1", "", {}, 1},
                         {"4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "", {}, 0},
                         // A lone mobile knight attacked by a white rook.
                         {"4k3/8/8/8/8/8/R1n5/4K3 w - - 0 1", "", {}, 0},
                         // The pawn that just double-stepped can be taken en passant.
                         {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {}, 0},
                         // ... unless the capture would expose the white king on the rank.
                         {"4k3/3p4/8/K3P2r/8/8/8/8 b - - 0 1", "d7d5", {}, 1},
                     },
                     [](TChessboard* p, const TCase&) { return int(HasBlackNonKingMove(p)); });
  postable::RunTable("CountWhitePawnsNearBlackKing",
                     {
                         {"8/8/3P4/3k1P2/3P4/1P6/P3P3/4K3 w - - 0 1", "", {}, 3},
                         {"8/8/8/3k4/8/8/8/4K3 w - - 0 1", "", {}, 0},
                     },
                     [](TChessboard* p, const TCase&) { return int(CountWhitePawnsNearBlackKing(p)); });
  postable::RunTable("CountLooseWhiteFiguresNextToBlackKing",
                     {
                         {"k7/1R6/8/8/8/8/8/K7 w - - 0 1", "", {}, 1},
                         // Rook defended only by a loose knight: both loose.
                         {"8/8/2R5/3kN3/8/8/8/K7 w - - 0 1", "", {}, 2 * 256 + 2},
                         // A bishop defends the knight: none loose.
                         {"7B/8/2R5/3kN3/8/8/8/K7 w - - 0 1", "", {}, 2},
                     },
                     [](TChessboard* p, const TCase&) { return int(CountLooseWhiteFiguresNextToBlackKing(p)); });
  postable::RunTable("TestEdgeSquareDiagonalOutlets",
                     {
                         {"7k/6p1/8/8/8/8/8/K7 w - - 0 1", "", {Sq("h8")}, 1},
                         {"7k/8/8/8/8/8/8/K7 w - - 0 1", "", {Sq("h8")}, 0},
                         {"8/5p1k/6p1/8/8/8/8/K7 w - - 0 1", "", {Sq("h7")}, 0},
                         {"8/7k/6p1/8/8/8/8/K7 w - - 0 1", "", {Sq("h7")}, 1},
                         {"6K1/8/6p1/8/8/8/8/k7 w - - 0 1", "", {Sq("h7")}, 0},
                         {"6K1/8/6p1/8/8/8/8/k7 w - - 0 1", "", {Sq("h6")}, 0},
                         {"8/7k/6p1/8/8/8/8/K7 w - - 0 1", "", {Sq("d4")}, 0},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(TestEdgeSquareDiagonalOutlets(p, static_cast<uint8_t>(row.Arg(0))));
                     });
  postable::RunTable("GetBlackKingDistanceToCentre",
                     {
                         {"8/8/8/3k4/8/8/8/4K3 w - - 0 1", "", {}, 0},
                         // Boxed in by its own pawns.
                         {"6nk/6pp/8/8/8/8/8/4K3 w - - 0 1", "", {}, 6},
                         // A straight diagonal walk from the corner.
                         {"7k/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 2},
                     },
                     [](TChessboard* p, const TCase&) { return int(GetBlackKingDistanceToCentre(p)); });
  postable::RunTable("HasPawnOrWhiteKingAhead",
                     {
                         {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "", {Sq("h2")}, 0},
                         {"4k3/6p1/8/8/8/8/7P/4K3 w - - 0 1", "", {Sq("h2")}, 1},
                         {"4k3/5p2/8/8/8/8/7P/4K3 w - - 0 1", "", {Sq("h2")}, 0},
                         {"4k3/6n1/8/8/8/8/7P/4K3 w - - 0 1", "", {Sq("h2")}, 0},
                         {"4k3/8/8/8/6K1/8/7P/8 w - - 0 1", "", {Sq("h2")}, 1},
                         {"7k/7P/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("h7")}, 0},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(HasPawnOrWhiteKingAhead(p, FileOf(row.Arg(0)), RankOf(row.Arg(0))));
                     });
  postable::RunTable("CountWhiteMinorsReachingBlackKingZone",
                     {
                         {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "", {}, 0},
                     },
                     [](TChessboard* p, const TCase&) { return int(CountWhiteMinorsReachingBlackKingZone(p)); });
  postable::RunTable("NearestBlockedBlackPawnDistance",
                     {
                         {"k7/8/8/8/p7/p7/P7/K7 w - - 0 1", "", {Sq("e4")}, 4},
                         {"k7/8/8/8/p7/p7/P7/K6n w - - 0 1", "", {Sq("e4")}, 255},
                         {"k7/8/8/8/8/p7/P7/K7 w - - 0 1", "", {Sq("e4")}, 255},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(NearestBlockedBlackPawnDistance(p, static_cast<uint8_t>(row.Arg(0))));
                     });
}

}  // namespace
