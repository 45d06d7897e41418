// Installing the SH_DONTLETFIGUREUNBLOCK list on a position: the candidate squares it takes on,
// the root squares of guarded men, the look-up, and the pass without heuristics.
#include <gtest/gtest.h>

#include <cstring>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/predicates/UnblockGuards.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

struct TApplied {
  int count;
  bool on;
  uint8_t guards[8];
  int minors;
};

TApplied Apply(TChessboard* p, std::vector<int> listed, std::vector<int> candidates) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  wa->m_nUnblockGuardCount = static_cast<uint8_t>(listed.size());
  for (size_t i = 0; i < listed.size(); ++i) wa->m_aUnblockGuardSquares[i] = static_cast<uint8_t>(listed[i]);
  wa->m_UnblockCandidates.m_nCount = static_cast<uint8_t>(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) wa->m_UnblockCandidates.m_aSquares[i] = static_cast<uint8_t>(candidates[i]);
  ApplyUnblockGuardSquares(p);
  TApplied out{wa->m_nUnblockGuardCount, (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) != 0, {}, wa->m_nUnblockGuardMinorCount};
  std::memcpy(out.guards, p->m_aUnblockGuards, 8);
  return out;
}

TEST(UnblockGuardSquares, CandidatesTakenOn) {
  // Nothing listed, nothing to take on: off, all eight squares free.
  {
    auto pos = postable::PositionOf("4k3/8/8/8/3n4/8/8/4K3 w - - 0 1", "");
    const TApplied a = Apply(pos.position, {}, {});
    EXPECT_EQ(a.count, 0);
    EXPECT_FALSE(a.on);
    for (uint8_t g : a.guards) EXPECT_EQ(g, 255);
  }
  // One candidate, Black one figure more than the list, White without queen or 7th-rank pawn.
  {
    auto pos = postable::PositionOf("4k3/8/8/8/3n4/8/8/4K3 w - - 0 1", "");
    const TApplied a = Apply(pos.position, {}, {Sq("d4")});
    EXPECT_EQ(a.count, 1);
    EXPECT_TRUE(a.on);
    EXPECT_EQ(a.guards[0], Sq("d4"));
    EXPECT_EQ(a.minors, 1);
    EXPECT_EQ(FindGuardSquareIndex(pos.position, Sq("d4")), 0);
    EXPECT_EQ(FindGuardSquareIndex(pos.position, Sq("e4")), 255);
  }
  // The same with a white queen and the black king in the open: not taken on.
  {
    auto pos = postable::PositionOf("4k3/8/8/8/3n4/8/8/3QK3 w - - 0 1", "");
    const TApplied a = Apply(pos.position, {}, {Sq("d4")});
    EXPECT_EQ(a.count, 0);
    EXPECT_FALSE(a.on);
  }
  // ... but with a black pawn on the 2nd rank that may still promote it is.
  {
    auto pos = postable::PositionOf("4k3/8/8/8/3n4/3Q4/p7/4K3 w - - 0 1", "");
    EXPECT_EQ(Apply(pos.position, {}, {Sq("d4")}).count, 1);
  }
  // ... while its promotion square is held by White it is not.
  {
    auto pos = postable::PositionOf("4k3/8/8/8/3n4/8/p7/3QK3 w - - 0 1", "");
    EXPECT_EQ(Apply(pos.position, {}, {Sq("d4")}).count, 0);
  }
  // Two candidates are both taken; one already listed is not taken twice.
  {
    auto pos = postable::PositionOf("4k3/8/2b5/8/3n4/8/8/3QK3 w - - 0 1", "");
    const TApplied a = Apply(pos.position, {Sq("d4")}, {Sq("d4"), Sq("c6")});
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.guards[0], Sq("d4"));
    EXPECT_EQ(a.guards[1], Sq("c6"));
    EXPECT_EQ(a.minors, 2);
  }
  // A full list stays at eight.
  {
    auto pos = postable::PositionOf("4k3/pppppppp/8/8/3n4/8/8/3QK3 w - - 0 1", "");
    std::vector<int> listed;
    for (int f = 0; f < 8; ++f) listed.push_back(Sq("a7") + f);
    const TApplied a = Apply(pos.position, listed, {Sq("d4"), Sq("a7")});
    EXPECT_EQ(a.count, 8);
    EXPECT_EQ(a.guards[7], Sq("h7"));
  }
}

TEST(UnblockGuardSquares, RootSquaresAndPassWithoutHeuristics) {
  // Below the root a guarded knight that moved is recorded with its root square.
  auto pos = postable::PositionOf("4k3/8/2n5/8/8/8/8/4K3 w - - 0 1", "e1e2 c6d4");
  Apply(pos.position, {}, {Sq("d4")});
  TSolverWorkArea* wa = pos.position->m_pWorkArea;
  ASSERT_EQ(wa->m_nUnblockGuardCount, 1);
  EXPECT_EQ(wa->m_aUnblockGuardRootSquares[0], Sq("c6"));
  EXPECT_EQ(wa->m_bGuardsFromRoot, 0);

  // In the pass without heuristics the list is not installed.
  auto plain = postable::PositionOf("4k3/8/8/8/3n4/8/8/4K3 w - - 0 1", "");
  TChessboard* p = plain.position;
  p->m_nPass = 2;
  p->m_pWorkArea->m_nUnblockGuardCount = 0;
  const uint32_t heur = p->m_nHeur;
  const uint8_t squares[1] = {Sq("d4")};
  SetUnblockGuardSquares(p, 1, squares);
  EXPECT_EQ(p->m_pWorkArea->m_nUnblockGuardCount, 0);
  EXPECT_EQ(p->m_nHeur, heur);
  p->m_nPass = 1;
  SetUnblockGuardSquares(p, 1, squares);
  EXPECT_EQ(p->m_pWorkArea->m_nUnblockGuardCount, 1);
  EXPECT_EQ(p->m_aUnblockGuards[0], Sq("d4"));
}

}  // namespace
