// A node whose heuristics kept it from searching a legal move never files a definitive "no
// mate" under the plain key: the plain pass that follows on the same register still finds
// every mate the oracle finds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/HeuristicBits.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/PlainSearch.h"
#include "search/PositionTests.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

// Positions in which White has passive moves to skip: the white king on its first two ranks,
// the black king on its last two, a white rook or queen, White not in check.
std::vector<std::string> PassiveFens(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    const uint8_t wk = b.WhiteKingSquare(), bk = b.BlackKingSquare();
    if (pieces > 6 || RankOf(wk) > 1 || RankOf(bk) < 6) continue;
    if (!b.m_aCounts[CntWhiteRooks] && !b.m_aCounts[CntWhiteQueens]) continue;
    if (testboards::OracleAttackedBy(b.m_aBoard, bk, true) || testboards::OracleAttackedBy(b.m_aBoard, wk, false))
      continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

}  // namespace

TEST(HeuristicVerdicts, SkippedMovesNeverFileANoMateThatLosesAKey) {
  int mates = 0, doubtful = 0;
  // The first: every key of the mate in 3 is a passive king move.
  std::vector<std::string> fens{"k7/8/1Q6/8/7B/8/K7/5b2 w - -"};
  for (const std::string& fen : PassiveFens(200, 9031)) fens.push_back(fen);
  for (const std::string& fen : fens) {
    auto root = MakeRoot(fen, 3, 1);
    searchtest::SizeRegister(root.get());
    TChessboard* p = &root->board;
    TSolverWorkArea* wa = p->m_pWorkArea;
    const bool oracle = oracle::WhiteMates(p, 5);
    mates += oracle;
    // Pass 1 with the passive moves skipped.
    wa->m_bSkipPassive = 1;
    p->m_nHeur = SH_SKIPWORSTWHITEMOVES;
    p->m_nHeurParams = ComputeHeurParams(p);
    const uint8_t first = FindMateAtDepth(p, 1);
    if (first == 0) EXPECT_FALSE(oracle) << fen << ": a definitive no mate under skipped moves";
    if (first == 1) EXPECT_TRUE(oracle) << fen;
    doubtful += oracle && first != 1;
    // Pass 2 on the same register: the plain search.
    wa->m_bSkipPassive = 0;
    p->m_nPass = 2;
    p->m_nHeur = 0;
    p->m_nHeurParams = ComputeHeurParams(p);
    EXPECT_EQ(FindMateAtDepth(p, 1) == 1, oracle) << fen;
  }
  EXPECT_GT(mates, 10);
  EXPECT_GT(doubtful, 0) << "no position where the skipped moves mattered";
}
