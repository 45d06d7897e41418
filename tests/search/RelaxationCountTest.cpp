// The relaxation dry run leaves the position and the work area's search state as it found them.
#include <gtest/gtest.h>

#include <cstring>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/heuristics/PassHeuristics.h"
#include "tests/search/PositionTable.h"

namespace {

TEST(RelaxationCount, DryRunRestoresPositionAndSearchState) {
  auto pos = postable::PositionOf("4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "a1a2 e8d8");
  TChessboard* p = pos.position;
  p->m_nHeur = SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE | SH_DONTLETFIGUREUNBLOCK;
  TSolverWorkArea* wa = p->m_pWorkArea;
  wa->m_nUnblockGuardCount = 1;
  wa->m_aUnblockGuardSquares[0] = testboards::Sq("d8");
  wa->m_nSavedHeur = 0x1234;
  TChessboard before = *p;
  const TWorkAreaFixedBlock state = *wa;
  for (int flag = 0; flag <= 1; ++flag) {
    int32_t counts[2] = {-1, -1};
    CountPossibleRelaxations(p, counts, flag);
    EXPECT_GE(counts[0], counts[1]);
    EXPECT_GE(counts[1], 0);
    EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0);
    EXPECT_EQ(std::memcmp(&state, static_cast<TWorkAreaFixedBlock*>(wa), sizeof state), 0);
  }
}

}  // namespace
