// White's move without a black mate in two, against the plain mate oracle run on the
// colour-mirrored position after each white move.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/predicates/ReplyProbes.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MirroredMateOracle.h"

namespace {

bool OracleAnswer(TChessboard* p) { return !oracle::BlackMatesInTwoAfterEveryWhiteMove(p); }

int Units(const TChessboard& b) {
  int n = 0;
  for (PieceCode c : b.m_aBoard) n += c != Empty;
  return n;
}

TEST(BlackMateThreat, EqualsTheMirroredOracle) {
  std::mt19937 rng(2112);
  int threatened = 0, checked = 0;
  for (int i = 0; checked < 160 && i < 20000 && !HasFailure(); ++i) {
    TChessboard b = testboards::RandomBoard(rng);
    if (Units(b) > 9 || testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    const uint8_t* c = b.m_aCounts;
    // Mostly positions where Black's pieces are much stronger, so that threats occur.
    const int white = 9 * c[CntWhiteQueens] + 5 * c[CntWhiteRooks] + 3 * (c[CntWhiteBishops] + c[CntWhiteKnights]);
    const int black = 9 * c[CntBlackQueens] + 5 * c[CntBlackRooks] + 3 * (c[CntBlackBishops] + c[CntBlackKnights]);
    if (black < white + 9 && i % 4 != 0) continue;
    const std::string fen = GetFen(&b, true) + " w - -";
    auto root = perftboards::MakeRoot(fen, 7);
    TChessboard* p = &root->board;
    uint8_t before[64];
    std::memcpy(before, p->m_aBoard, 64);
    const bool expected = OracleAnswer(p);
    ++checked;
    threatened += !expected;
    EXPECT_EQ(HasWhiteMoveWithoutBlackMateThreat(p), expected) << fen;
    EXPECT_EQ(std::memcmp(before, p->m_aBoard, 64), 0) << fen;
  }
  EXPECT_EQ(checked, 160);
  EXPECT_GT(threatened, 3);
}

TEST(BlackMateThreat, Rows) {
  struct TRow {
    const char* fen;
    bool expected;
  };
  const TRow rows[] = {
      // Bare kings: nothing threatens.
      {"k7/8/8/8/8/8/8/K7 w - -", true},
      // Stalemated White has no move to try.
      {"6k1/8/8/8/8/8/5q2/7K w - -", false},
      // White mated already: no move at all.
      {"6k1/8/8/8/8/8/6q1/6rK w - -", false},
      // A mate in one for White leaves Black nothing.
      {"k7/8/1K6/8/8/8/8/2Q4r w - -", true},
  };
  for (const TRow& row : rows) {
    auto root = perftboards::MakeRoot(row.fen, 7);
    EXPECT_EQ(OracleAnswer(&root->board), row.expected) << row.fen << " (oracle)";
    EXPECT_EQ(HasWhiteMoveWithoutBlackMateThreat(&root->board), row.expected) << row.fen;
  }
}

}  // namespace
