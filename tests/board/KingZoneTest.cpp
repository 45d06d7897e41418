// King-zone counts and tests.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/KingZone.h"
#include "board/TestBoards.h"
#include "board/Validation.h"

using namespace testboards;

namespace {

// A copy of the board with the squares given emptied.
struct Lifted {
  PieceCode board[64];
  Lifted(const TChessboard& b, int s) {
    std::memcpy(board, b.m_aBoard, sizeof board);
    if (s >= 0) board[s] = Empty;
  }
};

TEST(KingZone, FlightCountsAgreeWithPlainRules) {
  for (TChessboard b : CrossCheckBoards(200)) {
    const TChessboard before = b;
    const int bk = b.BlackKingSquare(), wk = b.WhiteKingSquare();
    // The recorded king square keeps attacking even when its byte is lifted.
    const auto whiteAttacks = [&](const PieceCode* bd, int s) { return KingDistance(wk, s) <= 1 || OracleAttackedBy(bd, s, true, false); };
    const auto blackAttacks = [&](const PieceCode* bd, int s) { return KingDistance(bk, s) <= 1 || OracleAttackedBy(bd, s, false, false); };
    const auto freeBlack = [&](const PieceCode* bd, int s) { return !IsBlackPiece(bd[s]) && !whiteAttacks(bd, s); };
    const auto freeWhite = [&](const PieceCode* bd, int s) { return !IsWhitePiece(bd[s]) && !blackAttacks(bd, s); };
    const auto ring = [](int c, int d) {
      std::vector<int> out;
      for (int s = 0; s < 64; ++s)
        if (KingDistance(s, c) == d) out.push_back(s);
      return out;
    };
    const Lifted noBlackKing(b, bk), noWhiteKing(b, wk), inPlace(b, -1);
    int flights = 0, liftedFlights = 0, edgeFlights = 0, ring2 = 0, ring2Lifted = 0, whiteFlights = 0, whiteFree = 0;
    for (int s : ring(bk, 1)) {
      flights += freeBlack(inPlace.board, s);
      if (freeBlack(noBlackKing.board, s)) {
        ++liftedFlights;
        edgeFlights += SquareRingTable[s] == 0;
      }
    }
    for (int s : ring(bk, 2)) {
      ring2 += freeBlack(inPlace.board, s);
      ring2Lifted += freeBlack(noBlackKing.board, s);
    }
    for (int s : ring(wk, 1)) {
      whiteFlights += freeWhite(noWhiteKing.board, s);
      whiteFree += freeWhite(inPlace.board, s);
    }
    const int kf = FileOf(bk), kr = RankOf(bk);
    ASSERT_EQ(HasBlackKingFlightSquare(&b, kf, kr), liftedFlights > 0);
    ASSERT_EQ(CountBlackKingFlightSquaresAt(&b, kf, kr), liftedFlights);
    ASSERT_EQ(WeightedBlackKingFlightsAt(&b, kf, kr), liftedFlights - edgeFlights / 2);
    ASSERT_EQ(CountBlackKingFlightSquaresCapped(&b), std::min(flights, 2));
    ASSERT_EQ(CountBlackKingSecondRingSquares(&b), ring2);
    ASSERT_EQ(CountBlackKingSecondRingSquaresLifted(&b), ring2Lifted);
    ASSERT_EQ(CountBlackKingSecondRingSquaresCapped(&b), std::min(ring2, 3));
    ASSERT_EQ(CountWhiteKingFlightSquares(&b), whiteFlights);
    ASSERT_EQ(CountWhiteKingFreeNeighbours(&b), whiteFree);
    bool down = false;
    for (int f = kf - 1; f <= kf + 1; ++f)
      if (kr > 0 && f >= 0 && f <= 7 && freeBlack(noBlackKing.board, SquareOf(f, kr - 1))) down = true;
    ASSERT_EQ(HasBlackKingFlightDownward(&b), down);
    ASSERT_EQ(std::memcmp(&before, &b, sizeof b), 0);
  }
}

TEST(KingZone, FlightExamples) {
  TChessboard corner = Board("7k/8/7K/8/8/8/8/8");
  EXPECT_EQ(CountBlackKingFlightSquaresCapped(&corner), 1);
  EXPECT_EQ(CountBlackKingFlightSquaresAt(&corner, 7, 7), 1);
  TChessboard alone = Board("8/8/8/4k3/8/8/8/K7");
  EXPECT_EQ(CountBlackKingSecondRingSquares(&alone), 16);
  EXPECT_EQ(CountBlackKingSecondRingSquaresCapped(&alone), 3);
  TChessboard shielded = Board("K7/8/8/8/4k3/8/8/4R3");
  EXPECT_EQ(CountBlackKingSecondRingSquares(&shielded), 15);
  EXPECT_EQ(CountBlackKingSecondRingSquaresLifted(&shielded), 14);
  TChessboard a8 = Board("k7/8/8/8/8/8/8/7K");
  EXPECT_EQ(WeightedBlackKingFlightsAt(&a8, 0, 7), 2);
  TChessboard a5 = Board("8/8/8/k7/8/8/8/7K");
  EXPECT_EQ(WeightedBlackKingFlightsAt(&a5, 0, 4), 4);
  TChessboard b8 = Board("1k6/8/8/8/8/8/8/7K");
  EXPECT_EQ(WeightedBlackKingFlightsAt(&b8, 1, 7), 4);
  TChessboard first = Board("8/8/8/8/8/8/8/K3k3");
  EXPECT_FALSE(HasBlackKingFlightDownward(&first));
}

TEST(KingZone, PiecesAroundTheBlackKing) {
  const TChessboard b = Board("8/2n5/1P1kb3/3pP3/1P3N2/3P4/8/K7");
  EXPECT_EQ(CountBlackPiecesNearBlackKing(&b), 3);     // c7, e6, d5
  EXPECT_EQ(CountWhitePawnsAroundBlackKing(&b), 3);    // b6, e5, b4; d3 is below the area
  EXPECT_EQ(CountWhitePawnsAroundBlackKingWide(&b), 4);  // and d3
  EXPECT_EQ(CountWhitePiecesNextToBlackKing(&b), 0);
  EXPECT_EQ(CountWhitePiecesNearBlackKing(&b), 1);     // f4
  EXPECT_TRUE(HasBlackPieceNextToBlackKing(&b));
  const TChessboard box = Board("8/8/8/8/8/ppp5/pbp5/rpk4K");
  EXPECT_TRUE(IsSquareSurroundedByBlack(&box, 1, 1, true));
  EXPECT_FALSE(IsSquareSurroundedByBlack(&box, 1, 1, false));
  EXPECT_FALSE(IsSquareEnclosedByBlackPieces(&box, 1, 1));
  EXPECT_TRUE(IsSquareEnclosedByBlackPieces(&box, 0, 0));
}

TEST(KingZone, GuardSets) {
  // White king three steps away is not a guard; two steps away it is the first one.
  TChessboard far = Board("8/8/8/4k3/8/8/4K3/R7");
  TSquareSet set;
  CollectBlackKingZoneGuards(&far, &set);
  EXPECT_FALSE(IsSquareInSet(&set, Sq("e2")));
  TChessboard near = Board("8/8/8/4k3/8/4K3/8/R6P");
  EXPECT_GE(CollectBlackKingZoneGuards(&near, &set), 1);
  EXPECT_EQ(set.m_aSquares[0], Sq("e3"));
  EXPECT_EQ(CollectBlackKingZoneGuards(&near), set.m_nCount);
  // Pieces guard once however many neighbours they attack; pawns only in the collecting set.
  TChessboard pawns = Board("8/8/8/4k3/8/3P4/8/K3R3");
  EXPECT_EQ(CollectBlackKingZoneGuards(&pawns, &set), 2);  // d3 and e1
  EXPECT_EQ(CountBlackKingZoneGuards(&pawns), 1);
  TSquareSet pieces;
  ClearSquareSet(&pieces);
  EXPECT_EQ(CollectBlackKingZonePieceGuards(&pawns, &pieces), 1);
  EXPECT_EQ(CollectBlackKingZonePieceGuards(&pawns, &pieces), 1);
  TChessboard defenders = Board("8/8/3n4/4k3/3p4/8/8/K3r3");
  EXPECT_EQ(CollectBlackKingZoneDefenders(&defenders, &set), 2);  // d6 and e1, not the pawn
  EXPECT_TRUE(HasBlackPieceGuardingKingZone(&defenders));
  TChessboard onlyPawn = Board("8/8/8/4k3/3p4/8/8/K7");
  EXPECT_FALSE(HasBlackPieceGuardingKingZone(&onlyPawn));
  // Against the attacker lists over many positions.
  for (const TChessboard& b : CrossCheckBoards(150)) {
    std::set<int> white, whitePieces, black;
    for (int s = 0; s < 64; ++s) {
      if (KingDistance(s, b.BlackKingSquare()) != 1) continue;
      uint8_t list[AttackerListCapacity];
      const int n = ListUnpinnedWhitePieceAttackers(&b, FileOf(s), RankOf(s), list);
      for (int i = 0; i < n; ++i) {
        white.insert(list[i]);
        if (b.m_aBoard[list[i]] != WP) whitePieces.insert(list[i]);
      }
      const int m = ListUnpinnedBlackPieceAttackers(&b, FileOf(s), RankOf(s), list);
      for (int i = 0; i < m; ++i)
        if (b.m_aBoard[list[i]] != BP) black.insert(list[i]);
    }
    const bool kingNear = KingDistance(b.WhiteKingSquare(), b.BlackKingSquare()) <= 2;
    TSquareSet s;
    ASSERT_EQ(CollectBlackKingZoneGuards(&b, &s), std::min<size_t>(white.size() + kingNear, TSquareSet::Capacity));
    ASSERT_EQ(CountBlackKingZoneGuards(&b), whitePieces.size() + kingNear);
    ASSERT_EQ(CollectBlackKingZoneDefenders(&b, &s), std::min<size_t>(black.size(), TSquareSet::Capacity));
  }
}

TEST(KingZone, InterposeAndReach) {
  TChessboard rook = Board("4k3/2n5/8/8/8/8/8/K3R3");
  ASSERT_TRUE(CheckPositionValid(&rook, true));
  EXPECT_TRUE(CanBlackInterpose(&rook));
  TChessboard contact = Board("4k3/2n1R3/8/8/8/8/8/K7");
  ASSERT_TRUE(CheckPositionValid(&contact, true));
  EXPECT_FALSE(CanBlackInterpose(&contact));
  TChessboard knightCheck = Board("4k3/2n5/3N4/8/8/8/8/K7");
  ASSERT_TRUE(CheckPositionValid(&knightCheck, true));
  EXPECT_FALSE(CanBlackInterpose(&knightCheck));
  TChessboard pinned = Board("4k3/8/2n5/1B6/8/8/8/K3R3");  // the knight is pinned by b5
  ASSERT_TRUE(CheckPositionValid(&pinned, true));
  EXPECT_FALSE(CanBlackInterpose(&pinned));

  TChessboard reach = Board("8/8/8/4k3/8/8/8/K7");
  EXPECT_TRUE(CanBlackKingReachWithinTwo(&reach, Sq("e4")));
  EXPECT_TRUE(CanBlackKingReachWithinTwo(&reach, Sq("g3")));
  EXPECT_FALSE(CanBlackKingReachWithinTwo(&reach, Sq("e2")));
  TChessboard cut = Board("8/8/8/4k3/8/8/8/K4R2");  // f4 covered by the rook: g3 only through f4
  EXPECT_FALSE(CanBlackKingReachWithinTwo(&cut, Sq("g3")));
  TChessboard behind = Board("8/8/8/4k3/8/8/8/KR6");  // d4, the only way to c3, is free
  EXPECT_TRUE(CanBlackKingReachWithinTwo(&behind, Sq("c3")));
}

TEST(KingZone, CornerEdgeCluster) {
  const auto cluster = [](std::vector<const char*> names) {
    std::vector<uint8_t> squares;
    for (const char* n : names) squares.push_back(Sq(n));
    return HasCornerEdgeCluster(nullptr, squares.data(), static_cast<int>(squares.size()));
  };
  EXPECT_TRUE(cluster({"a1", "b1", "c1"}));
  EXPECT_FALSE(cluster({"a1", "b1"}));
  EXPECT_TRUE(cluster({"a1", "a2", "b1"}));
  EXPECT_FALSE(cluster({"b1", "a2"}));
  EXPECT_FALSE(cluster({"a1", "b1", "d1"}));
  EXPECT_FALSE(cluster({"a1", "b1", "b1"}));
  EXPECT_TRUE(cluster({"h8", "h7", "h6"}));
}

}  // namespace
