// The material-gain and promotion sub-searches of the white-move sorter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Move.h"
#include "board/Perft.h"
#include "problems/WorkArea.h"
#include "search/sorters/MaterialGain.h"
#include "search/sorters/ShortMates.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/SolveFixtures.h"

namespace {

std::vector<std::string> Names(const TMove* list, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(SquareName(list[i].from) + SquareName(list[i].to));
  return out;
}

}  // namespace

TEST(MaterialGain, FreeCaptureAndForkAreListed) {
  TMove list[MaxMoves];
  {
    // The undefended rook falls; the defended knight does not pay for the queen.
    searchtest::Root root = searchtest::MakeRoot("6k1/8/8/3r4/8/8/8/3QK3 w - - 0 1", 4);
    const uint8_t n = FindMaterialWinningMoves(&root->board, 1, 1, 0, list);
    EXPECT_EQ(Names(list, n), std::vector<std::string>({"d1d5"}));
    EXPECT_EQ(FindMaterialWinningMoves(&root->board, 1, 6, 0, list), 0);
    EXPECT_EQ(FindMaterialWinningMoves(&root->board, 1, 1, 0, nullptr), 1);
  }
  {
    searchtest::Root root = searchtest::MakeRoot("6k1/8/4p3/3n4/8/8/8/3QK3 w - - 0 1", 4);
    EXPECT_EQ(FindMaterialWinningMoves(&root->board, 1, 1, 0, list), 0);
  }
  {
    // The knight fork and the rook check along the back rank win the rook in three plies.
    searchtest::Root root = searchtest::MakeRoot("r3k3/8/8/1N6/8/8/7R/4K3 w - - 0 1", 4);
    EXPECT_EQ(FindMaterialWinningMoves(&root->board, 1, 1, 0, list), 0);
    const uint8_t n = FindMaterialWinningMoves(&root->board, 3, 1, 0, list);
    EXPECT_EQ(Names(list, n), std::vector<std::string>({"h2h8", "b5c7"}));
    EXPECT_EQ(CanWhiteWinAllBlackPieces(&root->board, 3, 1, 0), 1);
    EXPECT_EQ(CanWhiteWinMaterial(&root->board, 3, 5, 0, 255), 1);
    EXPECT_EQ(CanWhiteWinMaterial(&root->board, 3, 6, 0, 255), 0);
  }
}

TEST(MaterialGain, MateAtTheLastPlyCounts) {
  searchtest::Root root = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4);
  TMove list[MaxMoves];
  const uint8_t n = FindMaterialWinningMoves(&root->board, 1, 1, 0, list);
  EXPECT_EQ(Names(list, n), std::vector<std::string>({"a1a8"}));
}

TEST(MaterialGain, FilteredWrappersRestoreTheWorkArea) {
  searchtest::Root root = searchtest::MakeRoot("6k1/8/8/3r4/2p5/8/8/3QK3 w - - 0 1", 4);
  TSolverWorkArea* wa = root->board.m_pWorkArea;
  wa->m_nFilterSquare = 17;
  wa->m_shFilterRootPlies = 3;
  TMove list[MaxMoves];
  // The rook on d5 is won by the queen at once.
  EXPECT_EQ(Names(list, FindMaterialWinsCapturingPieceOn(&root->board, 35, list)),
            std::vector<std::string>({"d1d5"}));
  // A piece that cannot be reached: nothing.
  searchtest::Root far = searchtest::MakeRoot("6k1/6p1/8/8/8/8/8/3QK3 w - - 0 1", 4);
  TSolverWorkArea* farArea = far->board.m_pWorkArea;
  EXPECT_EQ(FindMaterialWinsCapturingPieceOn(&far->board, 54, list), 0);
  EXPECT_EQ(farArea->m_pfnMaterialGainFilter, nullptr);
  EXPECT_EQ(wa->m_pfnMaterialGainFilter, nullptr);
  EXPECT_EQ(wa->m_nFilterSquare, 17);
  EXPECT_EQ(wa->m_shFilterRootPlies, 3);
}

TEST(PromotionSearch, PromotionAndCaptures) {
  TMove list[MaxMoves];
  {
    // A pawn that already promotes: nothing listed at the top.
    searchtest::Root root = searchtest::MakeRoot("7k/3P4/8/8/8/8/8/4K3 w - - 0 1", 6);
    EXPECT_EQ(FindPromotionWinningMoves(&root->board, 9, list, 0), 0);
    EXPECT_EQ(FindPromotionWinningMoves(&root->board, 9, nullptr, 0), 1);
  }
  {
    // Black without a move: the line counts as won.
    searchtest::Root root = searchtest::MakeRoot("7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", 3);
    TChessboard* stalemate = MakeChildByGenerators(&root->board, perftboards::Coord("f1f7"));
    EXPECT_EQ(FindPromotionWinningMoves(stalemate, 2, nullptr, 0), 1);
  }
}

// Over the solving fixtures: the list and the Boolean form agree, every listed move is legal,
// and at one ply every mating move is listed.
TEST(MaterialGain, ListAgreesWithBooleanAndMates) {
  for (const char* file : {"twomovers.txt", "threemovers.txt"})
    for (const auto& f : solvefixtures::Load(file)) {
      searchtest::Root root = searchtest::MakeRoot(f.m_Line.m_sFen, 4);
      TChessboard* p = &root->board;
      TMove legal[LegalMoveCapacity];
      const int n = GenerateLegalMovesByGenerators(p, legal);
      for (uint8_t plies : {1, 3}) {
        TMove list[MaxMoves];
        const uint8_t count = FindMaterialWinningMoves(p, plies, 1, 0, list);
        EXPECT_EQ(FindMaterialWinningMoves(p, plies, 1, 0, nullptr), count ? 1 : 0) << f.m_Line.m_sFen;
        for (int i = 0; i < count; ++i) {
          bool found = false;
          for (int j = 0; j < n; ++j) found |= SameMove(list[i], legal[j]);
          EXPECT_TRUE(found) << f.m_Line.m_sFen;
        }
        if (plies != 1) continue;
        for (int j = 0; j < n; ++j) {
          TChessboard* child = MakeChildByGenerators(p, legal[j]);
          if (!oracle::BlackIsMated(child, 0)) continue;
          bool listed = false;
          for (int i = 0; i < count; ++i) listed |= SameMove(list[i], legal[j]);
          EXPECT_TRUE(listed) << f.m_Line.m_sFen << " " << SquareName(legal[j].from) << SquareName(legal[j].to);
        }
      }
    }
}

// Mate within five plies equals the plain mate oracle over the fixtures and the positions
// after their first moves and replies.
TEST(ShortMates, MateWithinFivePliesEqualsTheOracle) {
  int mates = 0, checked = 0;
  for (const char* file : {"twomovers.txt", "threemovers.txt"})
    for (const auto& f : solvefixtures::Load(file)) {
      searchtest::Root root = searchtest::MakeRoot(f.m_Line.m_sFen, 5);
      TChessboard* p = &root->board;
      const bool expected = oracle::WhiteMates(p, 5);
      EXPECT_EQ(IsMateWithinFivePlies(p), expected) << f.m_Line.m_sFen;
      mates += expected;
      ++checked;
      TMove moves[LegalMoveCapacity];
      const int n = GenerateLegalMovesByGenerators(p, moves);
      for (int i = 0; i < n; i += 9) {
        TChessboard* child = MakeChildByGenerators(p, moves[i]);
        TMove replies[LegalMoveCapacity];
        const int k = GenerateLegalMovesByGenerators(child, replies);
        for (int j = 0; j < k; j += 7) {
          TChessboard* g = MakeChildByGenerators(child, replies[j]);
          const bool e = oracle::WhiteMates(g, 5);
          EXPECT_EQ(IsMateWithinFivePlies(g), e) << f.m_Line.m_sFen;
          mates += e;
          ++checked;
        }
      }
    }
  EXPECT_GT(mates, 10);
  EXPECT_GT(checked, 40);
}

TEST(ShortMates, BlackMovesOntoSquare) {
  // Rxa8 loses to nothing quick after the rook left the back rank: not every move allows mate.
  searchtest::Root root = searchtest::MakeRoot("r5k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3);
  TChessboard* child = MakeChildByGenerators(&root->board, perftboards::Coord("a1a7"));
  EXPECT_FALSE(DoBlackMovesOntoSquareAllowMate(child, 48));  // Rxa7
  // No black move reaches the square: true.
  EXPECT_TRUE(DoBlackMovesOntoSquareAllowMate(child, 0));
}
