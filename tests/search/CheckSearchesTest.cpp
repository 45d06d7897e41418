// Check tests of the white-move sorter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/Move.h"
#include "board/Perft.h"
#include "problems/WorkArea.h"
#include "search/sorters/CheckSearches.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

uint8_t SafeCheckAmong(TChessboard* p, std::vector<TMove> moves) {
  p->m_pWorkArea->m_nSorterMoveCount = static_cast<uint8_t>(moves.size());
  p->m_pWorkArea->m_pSorterMoves = moves.data();
  const uint8_t answer = HasSafeCheckAmongMoves(p);
  p->m_pWorkArea->m_pSorterMoves = nullptr;
  p->m_pWorkArea->m_nSorterMoveCount = 0;
  return answer;
}

TMove M(const char* text) { return perftboards::Coord(text); }

}  // namespace

TEST(CheckSearches, SafeCheckAmongTheSortersMoves) {
  searchtest::Root root = searchtest::MakeRoot("6k1/8/8/8/8/8/1q6/R3K2R w KQ - 0 1", 3);
  TChessboard* p = &root->board;
  EXPECT_EQ(SafeCheckAmong(p, {}), 0);
  EXPECT_EQ(SafeCheckAmong(p, {M("a1a2")}), 0);  // no check
  EXPECT_EQ(SafeCheckAmong(p, {M("h1h8")}), 0);  // the king takes the rook
  EXPECT_EQ(SafeCheckAmong(p, {M("a1a8")}), 1);
  EXPECT_EQ(SafeCheckAmong(p, {M("h1h8"), M("a1a8")}), 1);
  // Castling gives check with the rook on f1 when the rook cannot be taken.
  searchtest::Root castle = searchtest::MakeRoot("5k2/8/8/8/8/8/8/4K2R w K - 0 1", 3);
  EXPECT_EQ(SafeCheckAmong(&castle->board, {M("e1g1")}), 1);
  // Black to move in check: answered (0) without looping.
  searchtest::Root check = searchtest::MakeRoot("6k1/8/8/8/8/8/8/R3K3 w - - 0 1", 3);
  TChessboard* child = MakeChildByGenerators(&check->board, M("a1a8"));
  EXPECT_EQ(HasSafeCheckAmongMoves(child), 0);
}

TEST(CheckSearches, SafeQueenCheckNearKing) {
  postable::RunTable("HasSafeQueenCheckNearKing",
                     {
                         // Qe6+ from two steps away, unguarded.
                         {"6k1/8/8/8/4Q3/8/8/4K3 w - - 0 1", "", {testboards::Sq("e4")}, 1},
                         // Only contact checks, none supported: 0.
                         {"7k/5ppp/8/8/8/8/8/K6Q w - - 0 1", "", {testboards::Sq("h1")}, 0},
                         // White in double check: 0.
                         {"4r1k1/8/8/8/8/3n4/8/Q3K3 w - - 0 1", "", {testboards::Sq("a1")}, 0},
                     },
                     [](TChessboard* p, const postable::TCase& c) {
                       return int(HasSafeQueenCheckNearKing(p, static_cast<uint8_t>(c.Arg(0))));
                     });
}

TEST(CheckSearches, ChecksWinningThePiece) {
  TMove list[MaxMoves];
  std::memset(static_cast<void*>(list), 0x11, sizeof list);
  // Rxd8+ takes the queen with check and cannot be taken back.
  searchtest::Root root = searchtest::MakeRoot("3q2k1/5ppp/8/8/8/8/8/3RK3 w - - 0 1", 3);
  const uint8_t n = ListChecksWinningPiece(&root->board, testboards::Sq("d8"), list);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(list[0].from, testboards::Sq("d1"));
  // The same capture when a black rook takes back: not listed.
  searchtest::Root guarded = searchtest::MakeRoot("2rq2k1/5ppp/8/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_EQ(ListChecksWinningPiece(&guarded->board, testboards::Sq("d8"), list), 0);
}

TEST(CheckSearches, CheckByPieceEqualsGenerateAndFilter) {
  // Every white unit of the positions: some legal move of it checks exactly when the test says so.
  for (const char* fen : {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "5k2/8/8/8/8/8/8/4K2R w K - 0 1",
                          "4k3/2P5/8/8/8/8/8/4K3 w - - 0 1", "6k1/8/8/2B5/8/1N6/8/R3K3 w - - 0 1",
                          "4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1"}) {
    searchtest::Root root = searchtest::MakeRoot(fen, 3);
    TChessboard* p = &root->board;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s])) continue;
      bool expected = false;
      for (const TMove& m : legal) expected |= m.from == s && postable::OracleGivesCheck(p, m);
      EXPECT_EQ(HasCheckByPiece(p, static_cast<uint8_t>(s)), expected) << fen << " " << SquareName(s);
    }
  }
}

TEST(CheckSearches, SafeCheckingAttack) {
  // Mate in one with n = 2 at once; without any safe check nothing is forced.
  searchtest::Root mate = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4);
  EXPECT_TRUE(HasSafeCheckingAttack(&mate->board, 2));
  EXPECT_FALSE(HasSafeCheckingAttack(&mate->board, 0));
  searchtest::Root free = searchtest::MakeRoot("8/8/4k3/8/8/8/4p3/N5K1 w - - 0 1", 5);
  EXPECT_FALSE(HasSafeCheckingAttack(&free->board, 2));
}
