// The figure mate-in-one test against the oracle and the black safe-check test against
// generate-and-filter.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/Move.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/solvers/FigureProbes.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

namespace {

// Black has a legal check after which no legal white move takes the checker (in a double
// check: no king move takes the moved figure).
bool BruteBlackSafeCheck(TChessboard* p) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = MakeChildByGenerators(p, moves[i]);
    const uint8_t check = child->m_nWhiteCheck;
    if (check == NoSquare) continue;
    const uint8_t target = check == DoubleCheck ? moves[i].to : check;
    TMove replies[LegalMoveCapacity];
    const int k = GenerateLegalMovesByGenerators(child, replies);
    bool taken = false;
    for (int j = 0; j < k && !taken; ++j) {
      const TMove& r = replies[j];
      const bool enPassant = child->m_aBoard[r.from] == WP && FileOf(r.from) != FileOf(r.to) &&
                             child->m_aBoard[r.to] == Empty && r.to == target + 8;
      taken = r.to == target || enPassant;
    }
    if (!taken) return true;
  }
  return false;
}

}  // namespace

TEST(FigureProbes, BlackSafeCheckEqualsBruteForce) {
  std::mt19937 rng(4242);
  int safe = 0;
  for (int i = 0; i < 3000 && !HasFailure(); ++i) {
    TChessboard b = testboards::RandomBoard(rng);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.WhiteKingSquare(), false)) continue;
    const std::string fen = GetFen(&b, true) + " b - -";
    auto root = perftboards::MakeRoot(fen, 3);
    TChessboard* p = &root->board;
    uint8_t before[64];
    std::memcpy(before, p->m_aBoard, 64);
    const bool expected = BruteBlackSafeCheck(p);
    safe += expected;
    EXPECT_EQ(HasBlackSafeCheck(p, 0, 255) != 0, expected) << fen;
    bool anyFigure = false;
    for (uint8_t s = 0; s < 64; ++s) anyFigure |= HasBlackSafeCheck(p, 0, s) != 0;
    EXPECT_EQ(anyFigure, expected) << fen << " by figure";
    EXPECT_EQ(std::memcmp(before, p->m_aBoard, 64), 0) << fen;
  }
  EXPECT_GT(safe, 300);
  // White to move and in check: yes at once.
  auto checked = perftboards::MakeRoot("4k3/8/8/8/8/8/4r3/4K3 w - -", 3);
  EXPECT_EQ(HasBlackSafeCheck(&checked->board, 0, 255), 1);
}

// A true answer is a proof of a mate within three plies; with one ply left the answer is
// exactly "mate in one".
TEST(FigureProbes, FigureMateInOneAgreesWithTheOracle) {
  std::mt19937 rng(99);
  int mates1 = 0, found3 = 0;
  for (int i = 0; i < 1500 && !HasFailure(); ++i) {
    TChessboard b = testboards::RandomBoard(rng);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    const std::string fen = GetFen(&b, true) + " w - -";
    auto one = searchtest::MakeRoot(fen, 1);
    const bool mate1 = oracle::WhiteMates(&one->board, 1);
    mates1 += mate1;
    EXPECT_EQ(CanFigureMateInOne(&one->board), mate1) << fen;
    auto three = searchtest::MakeRoot(fen, 2);
    three->board.m_pWorkArea->m_FoundMatingMove = TMove{0, 0, 0, 0};
    const bool found = FindFigureMateInOne(&three->board);
    EXPECT_EQ(CanFigureMateInOne(&three->board), found) << fen;
    if (mate1) EXPECT_TRUE(found) << fen;
    if (!found) continue;
    ++found3;
    EXPECT_TRUE(oracle::WhiteMates(&three->board, 3)) << fen;
    // The recorded move is itself a checking move after which Black is mated within 2 plies.
    const TMove m = three->board.m_pWorkArea->m_FoundMatingMove;
    TChessboard* child = MakeChildByGenerators(&three->board, m);
    EXPECT_NE(child->m_nBlackCheck, NoSquare) << fen;
    EXPECT_TRUE(oracle::BlackIsMated(child, 2)) << fen << " " << MoveToCoordinates(m);
  }
  EXPECT_GT(mates1, 20);
  EXPECT_GT(found3, mates1);
}
