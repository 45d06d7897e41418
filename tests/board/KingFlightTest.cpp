// Black king flight squares and the black pawn counts.
#include <gtest/gtest.h>

#include <cstring>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/KingFlight.h"
#include "board/TestBoards.h"

using namespace testboards;

namespace {

std::vector<uint8_t> Grid(TChessboard b) {
  TKingFlightGrid g;
  std::memset(&g, 0xEE, sizeof g);
  CountBlackKingFlightSquares(&b, &g);
  return std::vector<uint8_t>(g.m_aCells, g.m_aCells + 9);
}

TEST(KingFlight, CountAgreesWithEightPlainAttackTests) {
  for (const TChessboard& tracked : CrossCheckBoards(400)) {
    TChessboard scanned = tracked;
    scanned.m_aTracked[TrkValid] = 0;
    const int k = tracked.BlackKingSquare();
    PieceCode lifted[64];
    std::memcpy(lifted, tracked.m_aBoard, sizeof lifted);
    lifted[k] = Empty;
    int expected = 0;
    for (int i = 0; i < 9; ++i) {
      const int f = FileOf(k) + i % 3 - 1, r = RankOf(k) + i / 3 - 1;
      if (i == 4 || !IsOnBoard(f, r)) continue;
      const int s = SquareOf(f, r);
      if (!IsBlackPiece(lifted[s]) && !OracleAttackedBy(lifted, s, true)) ++expected;
    }
    for (TChessboard b : {tracked, scanned}) {
      const TChessboard before = b;
      TKingFlightGrid grid;
      ASSERT_EQ(CountBlackKingFlightSquares(&b), expected);
      ASSERT_EQ(CountBlackKingFlightSquares(&b, &grid), expected);
      ASSERT_EQ(std::memcmp(&before, &b, sizeof b), 0);
      for (int i = 0; i < 9; ++i) {
        const int f = FileOf(k) + i % 3 - 1, r = RankOf(k) + i / 3 - 1;
        if (!IsOnBoard(f, r)) {
          ASSERT_EQ(grid.m_aCells[i], FlightCellOffBoard);
          continue;
        }
        const int s = SquareOf(f, r);
        int attackers = 0;
        for (int q = 0; q < 64; ++q) {
          const PieceCode c = lifted[q];
          if (!IsWhitePiece(c) || !OracleAttacks(lifted, q, s)) continue;
          // The king's own cell counts knights, pawns and diagonal attacks only.
          if (i == 4 && (KindOf(c) == KindKing || KindOf(c) == KindRook ||
                         (KindOf(c) == KindQueen && (FileOf(q) == f || RankOf(q) == r))))
            continue;
          ++attackers;
        }
        ASSERT_EQ(grid.m_aCells[i], attackers + (i != 4 && IsBlackPiece(lifted[s]))) << "cell " << i;
      }
    }
  }
}

TEST(KingFlight, Examples) {
  EXPECT_EQ(Grid(Board("4k3/8/8/8/8/8/8/R3K3")), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80}));
  TChessboard b = Board("4k3/8/8/8/8/8/8/R3K3");
  EXPECT_EQ(CountBlackKingFlightSquares(&b), 5);
  TChessboard alone = Board("8/8/8/4k3/8/8/8/K7");
  EXPECT_EQ(CountBlackKingFlightSquares(&alone), 8);
  TChessboard knight = Board("8/8/8/4kn2/8/8/8/K7");
  EXPECT_EQ(CountBlackKingFlightSquares(&knight), 7);
  EXPECT_EQ(Grid(knight)[5], 1);
  // Rook check along the rank: d5 and f5 covered, cell 4 not counted.
  const std::vector<uint8_t> rook = Grid(Board("8/8/8/R3k3/8/8/8/K7"));
  EXPECT_GT(rook[3], 0);
  EXPECT_GT(rook[5], 0);
  EXPECT_EQ(rook[4], 0);
  // Bishop checks from b2 or g3: cell 4 holds 1.
  const std::vector<uint8_t> bishop = Grid(Board("8/8/8/4k3/8/8/1B6/K7"));
  EXPECT_EQ(bishop[4], 1);
  EXPECT_GT(bishop[0], 0);
  EXPECT_GT(bishop[8], 0);
  const std::vector<uint8_t> g3 = Grid(Board("8/8/8/4k3/8/6B1/8/K7"));
  EXPECT_EQ(g3[4], 1);
  EXPECT_EQ(g3[2], 1);
  // White king at distance two covers d4, e4, f4.
  const std::vector<uint8_t> kings = Grid(Board("8/8/8/4k3/8/4K3/8/8"));
  EXPECT_EQ(kings, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
  // An undefended white piece next to the king is a flight; defended it is not.
  TChessboard loose = Board("8/8/8/4kN2/8/8/8/K7");
  TChessboard guarded = Board("8/8/8/4kN2/8/8/8/K4R2");
  EXPECT_EQ(Grid(loose)[5], 0);
  EXPECT_EQ(Grid(guarded)[5], 1);
}

TEST(KingFlight, CornerShortcutMatchesGrid) {
  const char* fens[] = {"k7/p7/8/8/8/8/8/K7", "k7/p7/8/8/8/8/8/KR6", "kn6/8/1N6/8/8/8/8/K7", "7k/6pp/8/8/8/8/8/K5R1",
                        "8/8/8/8/8/8/6PP/4K2k", "8/8/8/8/8/8/pb6/k3K3"};
  for (const char* fen : fens) {
    TChessboard b = Board(fen);
    TKingFlightGrid g;
    const int viaGrid = CountBlackKingFlightSquares(&b, &g);
    EXPECT_EQ(CountBlackKingFlightSquares(&b), viaGrid) << fen;
  }
  TChessboard a8 = Board("k7/p7/8/8/8/8/8/K7");
  EXPECT_EQ(CountBlackKingFlightSquares(&a8), 2);
}

TEST(KingFlight, MobileBlackPawns) {
  struct Case {
    const char* fen;
    int expected;
  } cases[] = {
      {"4k3/4p3/8/8/8/8/8/4R2K", 1},     // pinned along its file, the step stays on it
      {"4k3/3p4/2B5/8/8/8/8/7K", 1},     // captures the pinner along the pin line
      {"4k3/3p4/8/1B6/8/8/8/7K", 0},     // pinned, step leaves the line
      {"4k3/3p4/4N3/1B6/8/8/8/7K", 0},   // pinned, the capture leaves the line too
      {"4k3/3p4/3P4/8/8/8/8/7K", 0},     // blocked
      {"4k3/3p4/2PP4/8/8/8/8/7K", 1},    // blocked but can capture
      {"7k/8/8/8/8/8/p7/7K", 1},         // a pawn on the second rank steps to the first
      {"7k/8/8/8/8/p7/P7/K7", 0},
  };
  for (const Case& c : cases) {
    const TChessboard b = Board(c.fen);
    EXPECT_EQ(CountMobileBlackPawns(&b), c.expected) << c.fen;
  }
  // Against plain rules over many positions: a pawn counts when some step or capture does not
  // expose its king.
  for (const TChessboard& b : CrossCheckBoards(300)) {
    int expected = 0;
    for (int s = 8; s < 64; ++s) {
      if (b.m_aBoard[s] != BP) continue;
      const int f = FileOf(s);
      const bool step = b.m_aBoard[s - 8] == Empty && !OraclePinnedFor(b.m_aBoard, s, s - 8);
      const bool lower = f > 0 && IsWhitePiece(b.m_aBoard[s - 9]) && !OraclePinnedFor(b.m_aBoard, s, s - 9);
      const bool higher = f < 7 && IsWhitePiece(b.m_aBoard[s - 7]) && !OraclePinnedFor(b.m_aBoard, s, s - 7);
      expected += step || lower || higher;
    }
    ASSERT_EQ(CountMobileBlackPawns(&b), expected);
  }
}

TEST(KingFlight, PawnsNearKing) {
  const TChessboard b = Board("p3p3/8/2k5/8/p3p1p1/8/8/K7");
  EXPECT_EQ(CountBlackPawnsNearBlackKing(&b), 4);  // a8, e8, a4, e4 are in c6's area; g4 is not
  const TChessboard corner = Board("k1p5/pp6/2p5/3p4/8/8/8/K7");
  EXPECT_EQ(CountBlackPawnsNearBlackKing(&corner), 4);
}

}  // namespace
