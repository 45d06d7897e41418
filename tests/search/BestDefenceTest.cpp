#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "search/services/BestDefence.h"
#include "tests/search/SearchRoots.h"

namespace {

// Black's replies in the order the engine generates them.
std::vector<TMove> Replies(TChessboard* b) {
  TMove moves[MaxMoves];
  int n = 0;
  if (b->m_nBlackCheck != NoSquare) {
    n = GenerateBlackEvasions(b, moves);
  } else {
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(b->m_aBoard[s])) continue;
      TMove piece[64];
      const uint8_t k = GenerateBlackPieceMoves(b, static_cast<uint8_t>(s), piece);
      for (int i = 0; i < k; ++i) moves[n++] = piece[i];
    }
  }
  return std::vector<TMove>(moves, moves + n);
}

int CountOracleKeys(TChessboard* c, int moves) {
  TMove list[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(c, list);
  int keys = 0;
  for (int i = 0; i < n; ++i) keys += searchtest::OracleMatesWith(c, list[i], moves);
  return keys;
}

// The defence by the rule: replies in order; one that escapes (or leaves White without mate)
// gives none; among the others the fewest White keys, the first of equals.
std::string ExpectedDefence(TChessboard* b, int moves, std::vector<std::string>* equal) {
  int best = 1000;
  std::string chosen;
  for (const TMove& r : Replies(b)) {
    TChessboard* c = CopyToChildSlot(b);
    TMove m = r;
    const uint8_t verdict = MakeBlackMove(c, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return "";
    if (c->m_shPliesLeft > 1 && CountOracleKeys(c, 1) > 0) continue;  // loses too fast
    const int keys = CountOracleKeys(c, moves);
    if (keys == 0) return "";
    if (keys < best) {
      best = keys;
      chosen = MoveToCoordinates(r);
      equal->assign(1, chosen);
    } else if (keys == best) {
      equal->push_back(MoveToCoordinates(r));
    }
  }
  return chosen;
}

TEST(BestDefenceTest, FewestMatingMovesAgainstThePlainOracle) {
  const struct {
    const char* fen;
    int moves;  // White's mate after the reply
  } cases[] = {
      {"k7/1p6/1K6/8/8/8/8/7R b - - 0 1", 1},
      {"k7/1p5p/1K6/8/8/8/8/7Q b - - 0 1", 1},
      {"k7/1p6/1K6/8/8/8/8/6nR b - - 0 1", 1},    // Nh3 escapes: no defence is shown
      {"k7/8/1K6/8/8/8/8/6rR b - - 0 1", 1},      // Rxh1 leaves White without mate
      {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", 2},
      {"k7/8/2K5/8/8/8/8/1R6 b - - 0 1", 2},
      {"7k/5p2/5K2/8/8/8/8/R7 b - - 0 1", 2},
  };
  for (const auto& c : cases) {
    auto root = copymake::Root(c.fen, 2 * c.moves);
    root->problem.m_nSolveMode = SolveAll;
    searchtest::SizeRegister(root.get());
    std::vector<std::string> equal;
    const std::string expected = ExpectedDefence(&root->board, c.moves, &equal);
    std::vector<TDefenceCandidate> candidates;
    const TMove chosen = FindBestDefence(&root->board, static_cast<uint16_t>(2 * c.moves - 1), nullptr, &candidates);
    EXPECT_EQ(chosen.from == chosen.to ? std::string() : MoveToCoordinates(chosen), expected) << c.fen;
    if (!expected.empty()) {
      std::vector<std::string> listed;
      for (const TDefenceCandidate& d : candidates) listed.push_back(MoveToCoordinates(d.m_Move));
      EXPECT_EQ(listed, equal) << c.fen;
    }
  }
}

TEST(BestDefenceTest, Elimination) {
  // Taking White's last piece is returned at once.
  auto take = copymake::Root("k7/8/1K6/8/8/8/8/6rR b - - 0 1", 4);
  EXPECT_EQ(MoveToCoordinates(ChooseDefenceByElimination(&take->board, false)), "g1h1");
  // The only legal reply.
  auto only = copymake::Root("k7/1p6/1K6/8/8/8/8/7R b - - 0 1", 4);
  EXPECT_EQ(MoveToCoordinates(ChooseDefenceByElimination(&only->board, false)), "a8b8");
  // Mated: no reply.
  auto mated = copymake::Root("k6R/1p6/1K6/8/8/8/8/8 b - - 0 1", 4);
  const TMove none = ChooseDefenceByElimination(&mated->board, false);
  EXPECT_EQ(none.from, none.to);
  // Every reply but Nh3 loses in one.
  auto knight = copymake::Root("k7/1p6/1K6/8/8/8/8/6nR b - - 0 1", 4);
  EXPECT_EQ(MoveToCoordinates(ChooseDefenceByElimination(&knight->board, false)), "g1h3");
}

TEST(BestDefenceTest, MateInFiveMovesAgainstThePlainOracle) {
  for (const char* fen : {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "k7/8/2K5/8/8/8/8/1R6 w - - 0 1",
                          "7k/8/8/8/8/8/8/K1B5 w - - 0 1", "7k/8/5K2/8/8/8/8/6R1 w - - 0 1"}) {
    auto root = searchtest::MakeRoot(fen, 3);
    root->problem.m_nSolveMode = SolveSingle;
    searchtest::SizeRegister(root.get());
    EXPECT_EQ(IsMateInFiveMoves(&root->board), searchtest::OracleMates(&root->board, 3)) << fen;
  }
}

TEST(BestDefenceTest, StopRequestEndsTheSearch) {
  auto root = copymake::Root("k7/1p5p/1K6/8/8/8/8/7Q b - - 0 1", 2);
  root->problem.m_SolveControlState.RequestStopAll();
  std::vector<TDefenceCandidate> candidates;
  // The sweeps do not start while a stop is pending.
  const TMove chosen = FindBestDefence(&root->board, 1, nullptr, &candidates);
  EXPECT_EQ(chosen.from, chosen.to);
  EXPECT_TRUE(candidates.empty());
}

}  // namespace
