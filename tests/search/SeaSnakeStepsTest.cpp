// The sea-snake white-move steps against brute force over the oracle.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "registers/AggregatedRegister.h"
#include "search/solvers/SeaSnakeSteps.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

std::vector<std::string> Fens(int count, unsigned seed, int maxPieces = 9) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    if (pieces > maxPieces || testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

// The legal white moves after which every legal reply allows a mate within 3 plies (a move
// that leaves Black no legal reply is listed too).
std::set<std::string> BruteForcingMoves(TChessboard* p) {
  std::set<std::string> out;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[LegalMoveCapacity];
    const int k = GenerateLegalMovesByGenerators(c, replies);
    bool all = true;
    for (int j = 0; j < k && all; ++j) {
      TChessboard* g = CopyToChildSlot(c);
      all = MakeBlackMove(g, replies[j], 0) == BlackMoveMade && oracle::WhiteMates(g, 3);
    }
    if (all) out.insert(MoveToCoordinates(moves[i]));
  }
  return out;
}

}  // namespace

TEST(SeaSnakeSteps, ForcingMovesEqualBruteForce) {
  int listed = 0;
  for (const std::string& fen : Fens(150, 4)) {
    auto root = MakeRoot(fen, 3);
    TMove out[MaxMoves];
    const uint8_t n = ListWhiteMovesForcingQuickMate(&root->board, out);
    std::set<std::string> got;
    for (int i = 0; i < n; ++i) got.insert(MoveToCoordinates(out[i]));
    listed += n;
    EXPECT_EQ(got, BruteForcingMoves(&root->board)) << fen;
  }
  EXPECT_GT(listed, 20);
}

TEST(SeaSnakeSteps, UnprobedSolverIgnoresTheRegister) {
  for (const std::string& fen : Fens(30, 9, 6)) {
    auto root = MakeRoot(fen, 6);
    searchtest::SizeRegister(root.get());
    root->board.m_shPliesLeft = 7;
    const bool expected = oracle::WhiteMates(&root->board, 7);
    // A false entry in the register: the probing solver believes it, the unprobed one does not.
    root->problem.m_TempRegister.InsertPosition(&root->board, 7, !expected);
    EXPECT_EQ(FindMateInFewMovesDeepUnprobed(&root->board), expected) << fen;
  }
}

TEST(SeaSnakeSteps, SafeQuietThreats) {
  // The rook on b1: Rh1 threatens Rh8 mate, is quiet and safe; Ra1 gives check.
  auto root = MakeRoot("k7/8/1K6/8/8/8/8/1R6 w - -", 3);
  TMove list[MaxMoves];
  const uint8_t n = AppendSafeQuietThreatsOfFigure(&root->board, 1, 0, list);
  bool rh1 = false;
  for (int i = 0; i < n; ++i) {
    rh1 |= MoveToCoordinates(list[i]) == "b1h1";
    EXPECT_NE(MoveToCoordinates(list[i]), "b1a1");  // a check is never added
  }
  EXPECT_TRUE(rh1);
  EXPECT_EQ(AppendSafeQuietThreatsOfFigure(&root->board, 1, n, list), n);  // nothing twice
}
