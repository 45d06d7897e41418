// Boards after the only black defence to each white move, against the plain mate oracle on
// seeded sparse positions.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Perft.h"
#include "search/predicates/SolverPredicates.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

namespace {

using TBoards = std::vector<std::array<uint8_t, 64>>;

// The boards by generate and filter: every legal white move, its legal replies, the replies
// after which White has no mate within min(plies, 3) (one with mateInOneOnly).
TBoards OracleBoards(TChessboard* p, bool mateInOneOnly) {
  TBoards out;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = MakeChildByGenerators(p, moves[i]);
    TMove replies[LegalMoveCapacity];
    const int k = GenerateLegalMovesByGenerators(c, replies);
    int defences = 0;
    TMove only{};
    for (int j = 0; j < k; ++j) {
      TChessboard* g = MakeChildByGenerators(c, replies[j]);
      const int plies = mateInOneOnly || g->m_shPliesLeft <= 1 ? 1 : std::min<int>(g->m_shPliesLeft, 3);
      if (!oracle::WhiteMates(g, plies)) {
        ++defences;
        only = replies[j];
      }
    }
    if (defences != 1) continue;
    TChessboard* g = MakeChildByGenerators(c, only);
    if (!IsBoardKeyExact(g)) continue;
    std::array<uint8_t, 64> b;
    std::copy(g->m_aBoard, g->m_aBoard + 64, b.begin());
    out.push_back(b);
  }
  return out;
}

TEST(OnlyDefenceBoards, AgreesWithTheOracleOnSparsePositions) {
  int kept = 0;
  for (const std::string& fen : searchtest::SparseFens(40, 1411, 7)) {
    for (const bool inOne : {false, true}) {
      SCOPED_TRACE(fen + (inOne ? " in one" : ""));
      auto root = searchtest::MakeRoot(fen, 3);
      TBoards boards;
      CollectBoardsAfterOnlyDefence(&root->board, &boards, inOne);
      auto check = searchtest::MakeRoot(fen, 3);
      const TBoards expected = OracleBoards(&check->board, inOne);
      EXPECT_EQ(boards, expected);
      kept += static_cast<int>(boards.size());
    }
  }
  EXPECT_GT(kept, 0);
}

TEST(OnlyDefenceBoards, EdgeRows) {
  // One ply left: nothing is done.
  auto one = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/7R w - -", 1);
  TBoards boards;
  CollectBoardsAfterOnlyDefence(&one->board, &boards, 0);
  EXPECT_TRUE(boards.empty());
  // Rh7: the king's two moves both stand (no mate in one after either): nothing for it; the
  // boards kept hold one black reply each.
  auto root = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/7R w - -", 3);
  CollectBoardsAfterOnlyDefence(&root->board, &boards, 1);
  for (const auto& b : boards) EXPECT_EQ(std::count(b.begin(), b.end(), BK), 1);
}

}  // namespace
