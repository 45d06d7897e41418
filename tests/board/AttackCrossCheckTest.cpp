// Cross-checks of the attack tests, attacker lists, first-found attackers and locators
// against a plain oracle, over a table of positions plus random ones and all 64 squares.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/Attacks.h"
#include "board/FirstAttackers.h"
#include "board/Pins.h"
#include "board/TestBoards.h"

using namespace testboards;

namespace {

constexpr int kRandomPositions = 300;

std::string Where(const TChessboard& b, int s) {
  std::string text = "square " + std::to_string(s) + " board";
  for (int i = 0; i < 64; ++i) {
    text += ' ';
    text += std::to_string(b.m_aBoard[i]);
  }
  return text;
}

// Squares of the pieces of one colour that attack s, by the oracle.
std::vector<int> OracleAttackers(const TChessboard& b, int s, bool white, bool withKing) {
  std::vector<int> out;
  for (int q = 0; q < 64; ++q) {
    const PieceCode c = b.m_aBoard[q];
    if (c == Empty || IsWhitePiece(c) != white || (!withKing && KindOf(c) == KindKing)) continue;
    if (OracleAttacks(b.m_aBoard, q, s)) out.push_back(q);
  }
  return out;
}

TEST(AttackCrossCheck, AttackTestsAgreeWithOracleAndEachOther) {
  for (const TChessboard& tracked : CrossCheckBoards(kRandomPositions)) {
    TChessboard scanned = tracked;
    scanned.m_aTracked[TrkValid] = 0;
    for (int s = 0; s < 64; ++s) {
      const int f = FileOf(s), r = RankOf(s);
      const bool white = OracleAttackedBy(tracked.m_aBoard, s, true);
      const bool whitePieces = OracleAttackedBy(tracked.m_aBoard, s, true, false);
      const bool black = OracleAttackedBy(tracked.m_aBoard, s, false);
      const bool blackPieces = OracleAttackedBy(tracked.m_aBoard, s, false, false);
      for (const TChessboard* b : std::initializer_list<const TChessboard*>{&tracked, &scanned}) {
        ASSERT_EQ(IsSquareAttackedByWhite(b, f, r), white) << Where(*b, s);
        ASSERT_EQ(IsSquareCoveredByWhite(b, f, r), white) << Where(*b, s);
        ASSERT_EQ(IsSquareAttackedByWhitePieces(b, f, r), whitePieces) << Where(*b, s);
        ASSERT_EQ(IsSquareCoveredByWhitePieces(b, f, r), whitePieces) << Where(*b, s);
        ASSERT_EQ(IsSquareAttackedByBlack(b, f, r), black) << Where(*b, s);
        ASSERT_EQ(IsSquareAttackedByBlackPieces(b, f, r), blackPieces) << Where(*b, s);
      }
      for (int q = 0; q < 64; ++q)
        if (q != s) {
          ASSERT_EQ(DoesPieceAttackSquare(&tracked, s, q), OracleAttacks(tracked.m_aBoard, q, s)) << Where(tracked, s) << " from " << q;
        }
    }
  }
}

TEST(AttackCrossCheck, IgnoringFormsClearOneSquareAndRestoreIt) {
  std::mt19937 rng(77);
  for (TChessboard b : CrossCheckBoards(60)) {
    for (int s = 0; s < 64; ++s) {
      const int cleared = std::uniform_int_distribution<int>(0, 63)(rng);
      PieceCode without[64];
      std::memcpy(without, b.m_aBoard, sizeof without);
      without[cleared] = Empty;
      const TChessboard before = b;
      const int f = FileOf(s), r = RankOf(s);
      // The kings are found by their recorded squares, not by the cleared board.
      const auto nextTo = [&](int k) { return KingDistance(k, s) <= 1; };
      const bool blackKing = nextTo(b.BlackKingSquare()), whiteKing = nextTo(b.WhiteKingSquare());
      EXPECT_EQ(IsSquareAttackedByBlackIgnoring(&b, f, r, cleared), blackKing || OracleAttackedBy(without, s, false, false));
      EXPECT_EQ(IsSquareAttackedByBlackPiecesIgnoring(&b, f, r, cleared), OracleAttackedBy(without, s, false, false));
      EXPECT_EQ(IsSquareCoveredByWhiteIgnoring(&b, f, r, cleared), whiteKing || OracleAttackedBy(without, s, true, false));
      EXPECT_EQ(IsSquareCoveredByWhitePiecesIgnoring(&b, f, r, cleared), OracleAttackedBy(without, s, true, false));
      const int q = std::uniform_int_distribution<int>(0, 63)(rng);
      if (q != s) {
        EXPECT_EQ(DoesPieceAttackSquareIgnoring(&b, s, q, cleared), OracleAttacks(without, q, s));
      }
      ASSERT_EQ(std::memcmp(&before, &b, sizeof b), 0);
    }
  }
}

// The non-x-ray entries of every list are the oracle's attackers with the oracle's pins; the
// x-ray entries attack once the pieces in front of them are gone.
TEST(AttackCrossCheck, AttackerListsMatchOracle) {
  using Builder = uint8_t (*)(const TChessboard*, int, int, uint8_t*);
  struct Member {
    Builder build;
    bool white, king, flagsPins, xrays;
  } members[] = {
      {ListWhiteAttackersWithXRays, true, true, true, true},
      {ListWhiteAttackersFlaggingPins, true, true, true, false},
      {ListUnpinnedWhiteAttackersWithXRays, true, true, false, true},
      {ListUnpinnedWhiteAttackers, true, true, false, false},
      {ListWhitePieceAttackersWithXRays, true, false, true, true},
      {ListWhitePieceAttackers, true, false, true, false},
      {ListUnpinnedWhitePieceAttackers, true, false, false, false},
      {ListBlackAttackersWithXRays, false, true, true, true},
      {ListBlackAttackersFlaggingPins, false, true, true, false},
      {ListUnpinnedBlackAttackersWithXRays, false, true, false, true},
      {ListUnpinnedBlackAttackers, false, true, false, false},
      {ListBlackPieceAttackersWithXRays, false, false, true, true},
      {ListUnpinnedBlackPieceAttackersWithXRays, false, false, false, true},
      {ListUnpinnedBlackPieceAttackers, false, false, false, false},
  };
  for (const TChessboard& b : CrossCheckBoards(kRandomPositions)) {
    for (int s = 0; s < 64; ++s) {
      for (const Member& m : members) {
        uint8_t list[AttackerListCapacity + 8];
        std::memset(list, 0xEE, sizeof list);
        const int n = m.build(&b, FileOf(s), RankOf(s), list);
        ASSERT_LE(n, AttackerListCapacity);
        ASSERT_EQ(list[n], 0xEE);
        // Expected direct entries as a set (the order is checked elsewhere).
        std::multiset<int> expected;
        for (int q : OracleAttackers(b, s, m.white, m.king)) {
          const bool pinned = KindOf(b.m_aBoard[q]) != KindKing && OraclePinnedFor(b.m_aBoard, q, s);
          if (pinned && !m.flagsPins) continue;
          expected.insert(q | (pinned ? AttackerPinned : 0));
        }
        std::multiset<int> direct;
        PieceCode cleared[64];
        std::memcpy(cleared, b.m_aBoard, sizeof cleared);
        for (int i = 0; i < n; ++i) {
          const uint8_t e = list[i];
          const int q = e & AttackerSquareMask;
          ASSERT_NE(b.m_aBoard[q], Empty) << Where(b, s);
          ASSERT_EQ(IsWhitePiece(b.m_aBoard[q]), m.white);
          if (!(e & AttackerXRay)) {
            direct.insert(e);
            std::memcpy(cleared, b.m_aBoard, sizeof cleared);
          } else {
            ASSERT_TRUE(m.xrays);
            ASSERT_GT(i, 0);
            // Every piece in front of it on the line has been listed just before.
            const int prev = list[i - 1] & AttackerSquareMask;
            cleared[prev] = Empty;
            ASSERT_TRUE(OracleAttacks(cleared, q, s)) << Where(b, s) << " x-ray " << q;
            ASSERT_FALSE(OracleAttacks(b.m_aBoard, q, s)) << Where(b, s) << " x-ray " << q;
            ASSERT_EQ(static_cast<bool>(e & AttackerPinned), OraclePinnedFor(b.m_aBoard, q, s)) << Where(b, s);
            ASSERT_TRUE(m.flagsPins || !(e & AttackerPinned));
          }
        }
        ASSERT_EQ(direct, expected) << Where(b, s) << " white " << m.white << " king " << m.king;
      }
      // Lists with x-rays hold the entries of the plain lists, in the same order.
      uint8_t a[AttackerListCapacity], x[AttackerListCapacity];
      const int na = ListWhiteAttackersFlaggingPins(&b, FileOf(s), RankOf(s), a);
      const int nx = ListWhiteAttackersWithXRays(&b, FileOf(s), RankOf(s), x);
      std::vector<uint8_t> plain(a, a + na), fromX;
      for (int i = 0; i < nx; ++i)
        if (!(x[i] & AttackerXRay)) fromX.push_back(x[i]);
      ASSERT_EQ(plain, fromX) << Where(b, s);
    }
  }
}

TEST(AttackCrossCheck, FirstFoundAttackerIsFirstListEntry) {
  using Finder = bool (*)(const TChessboard*, int, int, uint8_t*);
  using Builder = uint8_t (*)(const TChessboard*, int, int, uint8_t*);
  const struct {
    Finder find;
    Builder list;
  } pairs[] = {
      {FindUnpinnedBlackAttacker, ListUnpinnedBlackAttackers},
      {FindUnpinnedBlackPieceAttacker, ListUnpinnedBlackPieceAttackers},
      {FindUnpinnedWhitePieceAttacker, ListUnpinnedWhitePieceAttackers},
      {FindBlackAttacker, ListBlackAttackersFlaggingPins},
      {FindBlackPieceAttacker, ListBlackPieceAttackersWithXRays},
      {FindWhiteAttacker, ListWhiteAttackersFlaggingPins},
      {FindWhitePieceAttacker, ListWhitePieceAttackers},
  };
  for (const TChessboard& tracked : CrossCheckBoards(kRandomPositions)) {
    TChessboard scanned = tracked;
    scanned.m_aTracked[TrkValid] = 0;
    for (const TChessboard* b : std::initializer_list<const TChessboard*>{&tracked, &scanned}) {
      for (int s = 0; s < 64; ++s) {
        for (const auto& p : pairs) {
          uint8_t list[AttackerListCapacity];
          const int n = p.list(b, FileOf(s), RankOf(s), list);
          uint8_t found = 0xEE;
          const bool any = p.find(b, FileOf(s), RankOf(s), &found);
          ASSERT_EQ(any, n > 0) << Where(*b, s);
          if (any) {
            ASSERT_EQ(found, list[0]) << Where(*b, s);
          } else {
            ASSERT_EQ(found, 0xEE);
          }
        }
      }
    }
  }
}

TEST(AttackCrossCheck, LocatorsAgreeWithAttackTests) {
  for (const TChessboard& b : CrossCheckBoards(kRandomPositions)) {
    for (int s = 0; s < 64; ++s) {
      for (bool white : {true, false}) {
        uint8_t pairs[2 * AttackerPairCapacity + 2];
        std::memset(pairs, 0xEE, sizeof pairs);
        uint64_t counter = 0;
        const uint8_t located = white ? LocateWhiteAttackers(&b, FileOf(s), RankOf(s), pairs, &counter)
                                      : LocateBlackAttackers(&b, FileOf(s), RankOf(s), pairs, &counter);
        const std::vector<int> all = OracleAttackers(b, s, white, true);
        const std::vector<int> pieces = OracleAttackers(b, s, white, false);
        const bool attacked = white ? IsSquareAttackedByWhite(&b, FileOf(s), RankOf(s)) : IsSquareAttackedByBlack(&b, FileOf(s), RankOf(s));
        ASSERT_EQ(located != NoSquare, attacked) << Where(b, s);
        const int expected = all.empty() ? NoSquare : all.size() == 1 ? all[0] : DoubleCheck;
        ASSERT_EQ(located, expected) << Where(b, s);
        ASSERT_EQ(counter, std::min<size_t>(pieces.size(), AttackerPairCapacity));
        std::set<int> listed;
        for (uint64_t i = 0; i < counter; ++i) listed.insert(SquareOf(pairs[2 * i], pairs[2 * i + 1]));
        ASSERT_EQ(listed, std::set<int>(pieces.begin(), pieces.end())) << Where(b, s);
        ASSERT_EQ(pairs[2 * counter], 0xEE);
        // Without a buffer the answer is the same and the counter untouched.
        uint64_t untouched = 5;
        ASSERT_EQ(white ? LocateWhiteAttackers(&b, FileOf(s), RankOf(s), nullptr, &untouched)
                        : LocateBlackAttackers(&b, FileOf(s), RankOf(s), nullptr, &untouched),
                  located);
        ASSERT_EQ(untouched, 5u);
      }
    }
  }
}

TEST(AttackCrossCheck, LeastValuableChoosersPickCheapestFreeAttacker) {
  for (const TChessboard& b : CrossCheckBoards(100)) {
    for (int s = 0; s < 64; ++s) {
      const auto cheapest = [&](bool white, bool king) {
        int best = 99;
        for (int q : OracleAttackers(b, s, white, king))
          if (KindOf(b.m_aBoard[q]) == KindKing || !OraclePinnedFor(b.m_aBoard, q, s)) best = std::min<int>(best, PieceValue(b.m_aBoard[q]));
        return best;
      };
      const PieceCode black = FindLeastValuableBlackAttacker(&b, FileOf(s), RankOf(s));
      const PieceCode white = FindLeastValuableWhitePieceAttacker(&b, FileOf(s), RankOf(s));
      const int bestBlack = cheapest(false, true), bestWhite = cheapest(true, false);
      ASSERT_EQ(black == Empty ? 99 : PieceValue(black), bestBlack) << Where(b, s);
      ASSERT_EQ(white == Empty ? 99 : PieceValue(white), bestWhite) << Where(b, s);
      ASSERT_TRUE(black == Empty || IsBlackPiece(black));
      ASSERT_TRUE(white == Empty || (IsWhitePiece(white) && KindOf(white) != KindKing));
    }
  }
}

}  // namespace
