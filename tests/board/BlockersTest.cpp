// Blockers of a square: edge cases and a cross-check against plain move rules.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "board/Blockers.h"
#include "board/Pins.h"
#include "board/TestBoards.h"
#include "search/PinFreedom.h"

using namespace testboards;

namespace {

using Pairs = std::vector<std::pair<int, int>>;

Pairs Blockers(uint8_t (*fn)(const TChessboard*, int, int, uint8_t*), const TChessboard& b, int t) {
  uint8_t out[2 * BlockerPairCapacity + 2];
  std::memset(out, 0xEE, sizeof out);
  const int n = fn(&b, FileOf(t), RankOf(t), out);
  EXPECT_LE(n, BlockerPairCapacity);
  EXPECT_EQ(out[2 * n], 0xEE);
  Pairs p;
  for (int i = 0; i < n; ++i) p.emplace_back(out[2 * i], out[2 * i + 1]);
  return p;
}

// Pieces of one colour that can move onto the empty square t without capturing.
std::set<int> OracleBlockers(const TChessboard& b, int t, bool white, bool keepPins) {
  std::set<int> out;
  const PieceCode* bd = b.m_aBoard;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = bd[s];
    if (c == Empty || IsWhitePiece(c) != white || KindOf(c) == KindKing) continue;
    bool reaches;
    if (KindOf(c) == KindPawn) {
      const int dir = white ? 8 : -8;
      const bool single = s + dir == t;
      const bool twice = s + 2 * dir == t && RankOf(s) == (white ? 1 : 6) && bd[s + dir] == Empty;
      reaches = (single || twice) && FileOf(s) == FileOf(t);
    } else {
      reaches = OracleAttacks(bd, s, t);
    }
    if (reaches && !(keepPins && OraclePinnedFor(bd, s, t))) out.insert(s);
  }
  return out;
}

std::set<int> AsSquares(const Pairs& p) {
  std::set<int> s;
  for (auto [f, r] : p) s.insert(SquareOf(f, r));
  return s;
}

TEST(Blockers, CrossCheckWithMoveRules) {
  for (const TChessboard& tracked : CrossCheckBoards(300)) {
    TChessboard scanned = tracked;
    scanned.m_aTracked[TrkValid] = 0;
    for (int t = 0; t < 64; ++t) {
      if (tracked.m_aBoard[t] != Empty) continue;
      for (const TChessboard* b : std::initializer_list<const TChessboard*>{&tracked, &scanned}) {
        const Pairs white = Blockers(ListWhiteBlockerPairs, *b, t), black = Blockers(ListBlackBlockerPairs, *b, t);
        ASSERT_EQ(AsSquares(white), OracleBlockers(*b, t, true, true)) << t;
        ASSERT_EQ(AsSquares(black), OracleBlockers(*b, t, false, true)) << t;
        ASSERT_EQ(AsSquares(Blockers(ListWhiteMoversToSquare, *b, t)), OracleBlockers(*b, t, true, false)) << t;
        const Pairs firstWhite = Blockers(ListWhiteBlockersOfSquare, *b, t), firstBlack = Blockers(ListBlackBlockersOfSquare, *b, t);
        ASSERT_EQ(firstWhite, white.empty() ? Pairs{} : Pairs{white[0]}) << t;
        ASSERT_EQ(firstBlack, black.empty() ? Pairs{} : Pairs{black[0]}) << t;
      }
    }
    // The by-square pin test answers as the pin test of the black king.
    for (int s = 0; s < 64; ++s)
      ASSERT_EQ(IsPinnedAgainstBlackKingAtSquare(&tracked, s), IsPinnedAgainstBlackKing(&tracked, FileOf(s), RankOf(s))) << s;
  }
}

TEST(Blockers, EdgeCases) {
  // Pawn e2 pinned along its file may step; pawn d2 pinned across its move may not.
  const TChessboard file = Board("4r2k/8/8/8/8/8/4P3/4K3");
  EXPECT_EQ(Blockers(ListWhiteBlockerPairs, file, Sq("e3")), (Pairs{{4, 1}}));
  EXPECT_EQ(Blockers(ListWhiteBlockerPairs, file, Sq("e4")), (Pairs{{4, 1}}));
  const TChessboard diag = Board("7k/8/8/b7/8/8/3P4/4K3");
  EXPECT_TRUE(Blockers(ListWhiteBlockerPairs, diag, Sq("d3")).empty());
  EXPECT_EQ(Blockers(ListWhiteMoversToSquare, diag, Sq("d3")), (Pairs{{3, 1}}));
  // The king is never a blocker; pawns never capture; double steps only over an empty square.
  const TChessboard king = Board("7k/8/8/8/8/3p4/3P4/4K3");
  EXPECT_TRUE(Blockers(ListWhiteBlockerPairs, king, Sq("e2")).empty());
  EXPECT_TRUE(Blockers(ListWhiteBlockerPairs, king, Sq("d4")).empty());
  const TChessboard black = Board("7k/3p4/8/8/8/8/8/4K3");
  EXPECT_EQ(Blockers(ListBlackBlockerPairs, black, Sq("d5")), (Pairs{{3, 6}}));
  EXPECT_TRUE(Blockers(ListBlackBlockerPairs, black, Sq("d4")).empty());
  // Pawn before knight; the first-found form gives only the pawn.
  const TChessboard both = Board("7k/8/8/8/8/8/4P3/3N2K1");
  EXPECT_EQ(Blockers(ListWhiteBlockerPairs, both, Sq("e3")), (Pairs{{4, 1}, {3, 0}}));
  EXPECT_EQ(Blockers(ListWhiteBlockersOfSquare, both, Sq("e3")), (Pairs{{4, 1}}));
  // Tracked order: pawn, knights, queen, rooks, bishops; scanned: diagonal rays, then lines.
  TChessboard order = Board("7k/7B/8/8/R7/8/4PN2/1Q4K1");
  const Pairs trackedOrder = Blockers(ListWhiteBlockerPairs, order, Sq("e4"));
  EXPECT_EQ(trackedOrder, (Pairs{{4, 1}, {5, 1}, {1, 0}, {0, 3}, {7, 6}}));
  order.m_aTracked[TrkValid] = 0;
  EXPECT_EQ(Blockers(ListWhiteBlockerPairs, order, Sq("e4")), (Pairs{{4, 1}, {5, 1}, {7, 6}, {1, 0}, {0, 3}}));
}

}  // namespace
