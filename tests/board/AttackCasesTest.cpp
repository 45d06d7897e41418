// Worked examples and edge cases of the attack tests, pins, attacker lists, first-found
// attackers and locators.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/FirstAttackers.h"
#include "board/Pins.h"
#include "board/TestBoards.h"

using namespace testboards;

namespace {

std::vector<uint8_t> ListOf(uint8_t (*build)(const TChessboard*, int, int, uint8_t*), const TChessboard& b, const char* sq) {
  uint8_t list[AttackerListCapacity];
  const int n = build(&b, FileOf(Sq(sq)), RankOf(Sq(sq)), list);
  return std::vector<uint8_t>(list, list + n);
}

TEST(AttackerLists, WorkedExampleGivesItsBytes) {
  // White king f6, pawn d4, bishop b2, knight c6, rook e1, queen h5; square e5.
  const TChessboard b = Board("k7/8/2N2K2/7Q/3P4/8/1B6/4R3");
  EXPECT_EQ(ListOf(ListWhiteAttackersWithXRays, b, "e5"), (std::vector<uint8_t>{45, 27, 137, 42, 4, 39}));
}

TEST(AttackerLists, BatteriesAndPins) {
  struct Case {
    const char* fen;
    uint8_t (*build)(const TChessboard*, int, int, uint8_t*);
    const char* square;
    std::vector<uint8_t> expected;
  } cases[] = {
      // Queen d1 behind rook d2, target d7.
      {"k7/8/8/8/8/8/3R4/3Q3K", ListWhiteAttackersWithXRays, "d7", {Sq("d2"), uint8_t(Sq("d1") | AttackerXRay)}},
      {"k7/8/8/8/8/8/3R4/3Q3K", ListWhiteAttackersFlaggingPins, "d7", {Sq("d2")}},
      // Pawn e4 with bishop c2 behind it, target f5: the bishop only once, after the pawn.
      {"k7/8/8/8/4P3/8/2B5/7K", ListWhiteAttackersWithXRays, "f5", {Sq("e4"), uint8_t(Sq("c2") | AttackerXRay)}},
      {"k7/8/8/8/4P3/8/2B5/7K", ListUnpinnedWhiteAttackersWithXRays, "f5", {Sq("e4"), uint8_t(Sq("c2") | AttackerXRay)}},
      {"k7/8/8/8/4P3/8/2B5/7K", ListUnpinnedWhiteAttackers, "f5", {Sq("e4")}},
      // A black rook between the pawn and the bishop stops the walk.
      {"k7/8/8/8/4P3/3r4/2B5/7K", ListWhiteAttackersWithXRays, "f5", {Sq("e4")}},
      // Bishop d4 pinned on a1-h8 by g7 (king b2): free for e5 and f6 (and g7), pinned for c5.
      {"k7/6b1/8/8/3B4/8/1K6/8", ListWhiteAttackersFlaggingPins, "e5", {Sq("d4")}},
      {"k7/6b1/8/8/3B4/8/1K6/8", ListWhiteAttackersFlaggingPins, "f6", {Sq("d4")}},
      {"k7/6b1/8/8/3B4/8/1K6/8", ListWhiteAttackersFlaggingPins, "c5", {uint8_t(Sq("d4") | AttackerPinned)}},
      {"k7/6b1/8/8/3B4/8/1K6/8", ListUnpinnedWhiteAttackers, "c5", {}},
      // Queen e4 pinned by the rook h4 (king a4), rook e2 behind it, target e7.
      {"k7/8/8/8/K3Q2r/8/4R3/8", ListUnpinnedWhiteAttackersWithXRays, "e7", {}},
      {"k7/8/8/8/K3Q2r/8/4R3/8", ListWhiteAttackersWithXRays, "e7",
       {uint8_t(Sq("e4") | AttackerPinned), uint8_t(Sq("e2") | AttackerXRay)}},
      // Black knights come out in increasing square order.
      {"k7/8/8/8/8/2n3n1/3n4/7K", ListBlackAttackersWithXRays, "e4", {Sq("d2"), Sq("c3"), Sq("g3")}},
      // The king is listed for its own square and next to a defended square, not two away.
      {"k7/8/8/8/8/8/8/4K2r", ListWhiteAttackersWithXRays, "e1", {Sq("e1")}},
      {"k7/8/8/8/8/8/8/4K2r", ListWhiteAttackersWithXRays, "f1", {Sq("e1")}},
      {"k7/8/8/8/8/8/8/4K2r", ListWhiteAttackersWithXRays, "g1", {}},
      {"k7/8/8/8/8/8/8/4K2r", ListWhitePieceAttackersWithXRays, "f1", {}},
      // No white pawn attacks rank 2, no black pawn rank 7.
      {"k7/8/8/8/8/8/8/3P3K", ListWhiteAttackersWithXRays, "e2", {}},
      {"k7/3p4/8/8/8/8/8/7K", ListBlackAttackersWithXRays, "e7", {}},
      {"k7/8/3p4/8/8/8/8/7K", ListBlackAttackersWithXRays, "e5", {Sq("d6")}},
  };
  for (const Case& c : cases) EXPECT_EQ(ListOf(c.build, Board(c.fen), c.square), c.expected) << c.fen << " " << c.square;
}

TEST(AttackerLists, EmptyListLeavesBufferUntouched) {
  const TChessboard b = Board("k7/8/8/8/8/8/8/7K");
  uint8_t list[4] = {9, 9, 9, 9};
  EXPECT_EQ(ListWhiteAttackersWithXRays(&b, 3, 3, list), 0);
  EXPECT_EQ(list[0], 9);
}

TEST(AttackerLists, TrackedKnightsComeFromTrackedSquares) {
  // With tracking valid the board is not consulted for knights: a stale tracked square shows.
  TChessboard b = Board("k7/8/8/8/8/5N2/8/7K");
  uint8_t list[AttackerListCapacity];
  EXPECT_EQ(ListWhitePieceAttackers(&b, 4, 4, list), 1);  // f3 -> e5
  b.m_aBoard[Sq("f3")] = Empty;
  b.m_aBoard[Sq("d3")] = WN;
  EXPECT_EQ(ListWhitePieceAttackers(&b, 4, 4, list), 1);
  EXPECT_EQ(list[0], Sq("f3"));
  b.m_aTracked[TrkValid] = 0;
  EXPECT_EQ(ListWhitePieceAttackers(&b, 4, 4, list), 1);
  EXPECT_EQ(list[0], Sq("d3"));
}

TEST(Pins, PinTestsOfTheBlackKing) {
  struct Case {
    const char* fen;
    const char* square;
    bool pinned;
  } cases[] = {
      {"4k3/4n3/8/8/8/8/8/4R2K", "e7", true},
      {"4k3/4n3/8/8/4P3/8/8/4R2K", "e7", false},
      {"4k3/4B3/8/8/8/8/8/4R2K", "e7", true},   // a white piece screening a discovered check
      {"4k3/3n4/8/1B6/8/8/8/7K", "d7", true},
      {"4k3/3n4/8/1R6/8/8/8/7K", "d7", false},
      {"4k3/4n3/8/8/8/8/8/4B2K", "e7", false},  // the file needs a rook or queen
      {"4k3/8/8/8/8/8/8/4R2K", "e5", true},     // an empty square on the line
      {"4k3/8/8/8/8/8/8/4R2K", "d5", false},    // off every line of the king
  };
  for (const Case& c : cases) {
    const TChessboard b = Board(c.fen);
    EXPECT_EQ(IsPinnedAgainstBlackKing(&b, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.pinned) << c.fen;
  }
  const TChessboard w = Board("4r2k/8/8/8/8/8/4N3/4K3");
  EXPECT_TRUE(IsPinnedAgainstWhiteKing(&w, 4, 1));
  EXPECT_FALSE(IsPinnedAgainstWhiteKing(&w, 3, 1));
}

TEST(Locators, KingCountsButIsNeverListed) {
  uint8_t pairs[2 * AttackerPairCapacity];
  uint64_t counter = 0;
  const TChessboard king = Board("k7/8/8/8/8/8/8/4K3");
  EXPECT_EQ(LocateWhiteAttackers(&king, 4, 1, pairs, &counter), Sq("e1"));
  EXPECT_EQ(counter, 0u);
  const TChessboard kingRook = Board("k7/8/8/8/8/8/R7/4K3");
  EXPECT_EQ(LocateWhiteAttackers(&kingRook, 4, 1, pairs, &counter), DoubleCheck);
  ASSERT_EQ(counter, 1u);
  EXPECT_EQ(pairs[0], 0);
  EXPECT_EQ(pairs[1], 1);
}

TEST(Locators, EdgePawnsAndKnightsNeverReadOffTheBoard) {
  // Pawns on files a and h and squares on the first and last ranks: the squares beside and
  // below the board are skipped, never read through a wrapped index.
  const TChessboard b = Board("k6p/7P/8/8/8/8/p7/P6K");
  for (int s : {Sq("a1"), Sq("h1"), Sq("a8"), Sq("h8"), Sq("a2"), Sq("h7"), Sq("g8"), Sq("b1")}) {
    uint8_t pairs[2 * AttackerPairCapacity];
    uint64_t n = 0;
    const uint8_t w = LocateWhiteAttackers(&b, FileOf(s), RankOf(s), pairs, &n);
    EXPECT_EQ(w != NoSquare, OracleAttackedBy(b.m_aBoard, s, true)) << s;
    const uint8_t k = LocateBlackAttackers(&b, FileOf(s), RankOf(s), pairs, &n);
    EXPECT_EQ(k != NoSquare, OracleAttackedBy(b.m_aBoard, s, false)) << s;
  }
  // h7 pawn does not wrap onto a8's neighbour; a2 black pawn attacks b1 only.
  uint64_t n = 0;
  uint8_t pairs[2 * AttackerPairCapacity];
  EXPECT_EQ(LocateBlackAttackers(&b, 1, 0, pairs, &n), Sq("a2"));
  EXPECT_EQ(LocateWhiteAttackers(&b, 0, 0, pairs, &n), NoSquare);
}

TEST(Locators, PairBufferIsBounded) {
  // Far more white pieces attack d4 than any legal position holds: the listing stops at the
  // buffer's capacity, the answer is still "several".
  TChessboard b = Board("QQQQQQQQ/QQQQQQQQ/QQNQNQQQ/QNQQQNQQ/QQQ1QQQQ/QNPQPNQQ/k1NQN3/7K");
  uint8_t pairs[2 * AttackerPairCapacity + 4];
  std::memset(pairs, 0xEE, sizeof pairs);
  uint64_t n = 0;
  EXPECT_EQ(LocateWhiteAttackers(&b, 3, 3, pairs, &n), DoubleCheck);
  EXPECT_EQ(n, static_cast<uint64_t>(AttackerPairCapacity));
  EXPECT_EQ(pairs[2 * AttackerPairCapacity], 0xEE);
}

TEST(LeastValuable, Choosers) {
  const TChessboard b = Board("k7/8/8/8/2N5/8/1Q3B2/7K");
  // A list of queen, knight, bishop picks the knight.
  const uint8_t list[] = {Sq("b2"), Sq("c4"), Sq("f2")};
  EXPECT_EQ(FindLeastValuableAttacker(&b, 3, list), Sq("c4"));
  EXPECT_EQ(FindLeastValuableAttackerExcept(&b, 3, list, Sq("c4")), Sq("f2"));
  const uint8_t pinned[] = {uint8_t(Sq("b2") | AttackerPinned), uint8_t(Sq("c4") | AttackerXRay)};
  EXPECT_EQ(FindLeastValuableAttacker(&b, 2, pinned), NoSquare);
  EXPECT_EQ(FindLeastValuableAttacker(&b, 0, list), NoSquare);
  const TChessboard k = Board("8/8/8/8/8/8/6k1/K7");
  EXPECT_EQ(FindLeastValuableBlackAttacker(&k, 6, 0), BK);
  EXPECT_EQ(FindLeastValuableBlackAttacker(&k, 2, 2), Empty);
}

TEST(FirstFound, OrderAndPins) {
  uint8_t sq = 0;
  // Next to the black king: the king, even on a square White guards or Black occupies.
  const TChessboard k = Board("4k3/3p4/8/8/8/8/8/3RK3");
  EXPECT_TRUE(FindUnpinnedBlackAttacker(&k, 3, 7, &sq));
  EXPECT_EQ(sq, Sq("e8"));
  EXPECT_TRUE(FindBlackAttacker(&k, 3, 6, &sq));
  EXPECT_EQ(sq, Sq("e8"));
  // Black pawn e6 pinned on the b3-g8 diagonal: free for d5 (along the line), not for f5.
  const TChessboard pin = Board("6k1/8/4p3/8/8/1B6/8/K5n1");
  EXPECT_TRUE(FindUnpinnedBlackPieceAttacker(&pin, 3, 4, &sq));
  EXPECT_EQ(sq, Sq("e6"));
  sq = 99;
  EXPECT_FALSE(FindUnpinnedBlackPieceAttacker(&pin, 5, 4, &sq));
  EXPECT_EQ(sq, 99);
  EXPECT_TRUE(FindBlackPieceAttacker(&pin, 5, 4, &sq));
  EXPECT_EQ(sq, Sq("e6") | AttackerPinned);
  // A rook pinned along a diagonal hides the queen behind it from the skipping forms.
  const TChessboard hidden = Board("kq6/1r6/8/8/8/8/6B1/7K");
  EXPECT_FALSE(FindUnpinnedBlackPieceAttacker(&hidden, 1, 4, &sq));  // b5
  EXPECT_TRUE(FindBlackPieceAttacker(&hidden, 1, 4, &sq));
  EXPECT_EQ(sq, Sq("b7") | AttackerPinned);
}

TEST(FirstFound, DiagonalRayOrderPerColour) {
  uint8_t sq = 0;
  // White bishop c6 on the up-left ray of d5 and queen f3 on its down-right ray.
  const TChessboard white = Board("k7/8/2B5/8/8/5Q2/8/7K");
  EXPECT_TRUE(FindWhitePieceAttacker(&white, 3, 4, &sq));
  EXPECT_EQ(sq, Sq("f3"));
  const TChessboard black = Board("K7/8/2b5/8/8/5q2/8/7k");
  EXPECT_TRUE(FindBlackPieceAttacker(&black, 3, 4, &sq));
  EXPECT_EQ(sq, Sq("c6"));
}

TEST(FirstFound, SecondTrackedKnightNeedsTheCounter) {
  uint8_t sq = 0;
  TChessboard b = Board("k7/8/8/8/8/8/8/1N4NK");
  ASSERT_EQ(b.m_aTracked[TrkKnight2], Sq("g1"));
  EXPECT_TRUE(FindWhitePieceAttacker(&b, 5, 2, &sq));  // f3 from g1
  EXPECT_EQ(sq, Sq("g1"));
  b.m_aCounts[CntWhiteKnights] = 1;
  EXPECT_FALSE(FindWhitePieceAttacker(&b, 5, 2, &sq));
  const TChessboard none = Board("k7/8/8/8/8/8/8/7K");
  EXPECT_FALSE(FindWhitePieceAttacker(&none, 3, 3, &sq));
}

TEST(AttackTests, EdgeCases) {
  const TChessboard k = Board("k7/8/8/8/8/8/8/4K3");
  EXPECT_TRUE(IsSquareAttackedByWhite(&k, 4, 0));
  EXPECT_TRUE(IsSquareCoveredByWhite(&k, 3, 1));
  EXPECT_FALSE(IsSquareAttackedByWhitePieces(&k, 3, 1));
  // A piece on the tested square does not block: rook e1 sees e8 whatever stands there.
  const TChessboard r = Board("k3q3/8/8/8/8/8/8/4R2K");
  EXPECT_TRUE(IsSquareAttackedByWhite(&r, 4, 7));
  // A pinned bishop still attacks.
  const TChessboard pinned = Board("k7/8/8/8/8/2b5/3B4/4K3");
  EXPECT_TRUE(IsSquareAttackedByWhitePieces(&pinned, 2, 0));
  // Counters must match the board: with the knight counter at zero a knight is not seen.
  TChessboard n = Board("k7/8/8/8/8/8/8/6NK");
  EXPECT_TRUE(IsSquareAttackedByWhitePieces(&n, 5, 2));
  n.m_aCounts[CntWhiteKnights] = 0;
  EXPECT_FALSE(IsSquareAttackedByWhitePieces(&n, 5, 2));
  // A third white rook switches tracking off and is still seen.
  const TChessboard three = Board("k7/8/8/8/8/8/8/RRR4K");
  EXPECT_EQ(three.m_aTracked[TrkValid], 0);
  EXPECT_TRUE(IsSquareAttackedByWhite(&three, 2, 6));
  // Ignoring the only covering rook.
  TChessboard ignore = Board("k7/8/8/8/8/8/8/R6K");
  const TChessboard before = ignore;
  EXPECT_TRUE(IsSquareCoveredByWhite(&ignore, 0, 5));
  EXPECT_FALSE(IsSquareCoveredByWhiteIgnoring(&ignore, 0, 5, Sq("a1")));
  EXPECT_EQ(std::memcmp(&before, &ignore, sizeof ignore), 0);
  // Black pawn d5.
  const TChessboard p = Board("k7/8/8/3p4/8/8/8/7K");
  EXPECT_TRUE(DoesPieceAttackSquare(&p, Sq("c4"), Sq("d5")));
  EXPECT_TRUE(DoesPieceAttackSquare(&p, Sq("e4"), Sq("d5")));
  EXPECT_FALSE(DoesPieceAttackSquare(&p, Sq("c6"), Sq("d5")));
  EXPECT_FALSE(DoesPieceAttackSquare(&p, Sq("d4"), Sq("d5")));
}

}  // namespace
