// The unblock-guard list operations: admission rules, root squares, removal and set-aside,
// and a property test that the three arrays stay consistent through random operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "board/HeuristicBits.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/predicates/UnblockGuards.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

constexpr const char* kFen = "r3k2r/ppp2ppp/2n1bn2/8/8/2N5/PPP2PPP/R3K2R w - - 0 1";

TSolverWorkArea* Area(TChessboard* p) { return p->m_pWorkArea; }

TEST(UnblockGuards, AddBelowTheRootSwitchesTheHeuristicOnAndRecordsTheFirstUse) {
  auto pos = postable::PositionOf(kFen, "a2a3 h8h5");
  TChessboard* p = pos.position;
  ASSERT_FALSE(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK);
  EXPECT_EQ(AddUnblockGuardSquare(p, Sq("h5")), 0);
  EXPECT_TRUE(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK);
  EXPECT_EQ(Area(p)->m_shUnblockGuardsPly, p->m_shPliesLeft);
  EXPECT_EQ(Area(p)->m_bGuardsFromRoot, 0);
  EXPECT_EQ(Area(p)->m_aUnblockGuardSquares[0], Sq("h5"));
  EXPECT_EQ(Area(p)->m_aUnblockGuardRootSquares[0], Sq("h8"));  // traced back along the line
  EXPECT_EQ(p->m_aUnblockGuards[0], Sq("h5"));
  // A figure that has not moved keeps its square as root square; a listed square is refused.
  EXPECT_EQ(AddUnblockGuardSquare(p, Sq("c6")), 1);
  EXPECT_EQ(Area(p)->m_aUnblockGuardRootSquares[1], Sq("c6"));
  TChessboard before = *p;
  EXPECT_EQ(AddUnblockGuardSquare(p, Sq("h5")), NoGuardAdded);
  EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0);
  EXPECT_EQ(Area(p)->m_nUnblockGuardCount, 2);
  // No black figure on the square: nothing added.
  EXPECT_EQ(AddUnblockGuardSquare(p, Sq("d4")), NoGuardAdded);
  EXPECT_EQ(AddUnblockGuardSquare(p, Sq("c3")), NoGuardAdded);
}

TEST(UnblockGuards, PawnAdmission) {
  {  // Off, below the root: the first use admits pawns.
    auto pos = postable::PositionOf(kFen, "a2a3");
    EXPECT_EQ(AddUnblockGuardSquare(pos.position, Sq("a7")), 0);
    EXPECT_EQ(Area(pos.position)->m_bGuardsCountPawns, 1);
  }
  {  // On, pawns not admitted, below the root: refused.
    auto pos = postable::PositionOf(kFen, "a2a3");
    TChessboard* p = pos.position;
    EXPECT_EQ(AddUnblockGuardSquare(p, Sq("c6")), 0);
    EXPECT_EQ(AddUnblockGuardSquare(p, Sq("a7")), NoGuardAdded);
    EXPECT_EQ(Area(p)->m_nUnblockGuardCount, 1);
  }
  {  // At the root a pawn is always admitted.
    auto pos = postable::PositionOf(kFen, "");
    TChessboard* p = pos.position;
    EXPECT_EQ(AddUnblockGuardSquare(p, Sq("c6")), 0);
    EXPECT_EQ(AddUnblockGuardSquare(p, Sq("a7")), 1);
  }
}

TEST(UnblockGuards, FullListAndRemovalOfAddedEntry) {
  auto pos = postable::PositionOf(kFen, "");
  TChessboard* p = pos.position;
  const char* squares[] = {"a8", "h8", "c6", "e6", "f6", "a7", "b7", "c7"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AddUnblockGuardSquare(p, Sq(squares[i])), i);
  EXPECT_EQ(AddUnblockGuardSquare(p, Sq("f7")), NoGuardAdded);
  // The node's retry: add, search, remove by the returned index; a removed square comes back.
  RemoveUnblockGuardSquare(p, 3);
  EXPECT_EQ(Area(p)->m_nUnblockGuardCount, 7);
  EXPECT_EQ(p->m_aUnblockGuards[3], Sq("f6"));
  EXPECT_EQ(AddUnblockGuardSquare(p, Sq("e6")), 7);
}

TEST(UnblockGuards, DropAndRemoveOnSquares) {
  auto pos = postable::PositionOf(kFen, "");
  TChessboard* p = pos.position;
  for (const char* s : {"a8", "c6", "e6", "h8"}) AddUnblockGuardSquare(p, Sq(s));
  TSolverWorkArea* wa = Area(p);
  EXPECT_FALSE(DropListedUnblockGuards(p));  // empty drop set
  AddSquareToSet(&wa->m_UnblockGuardsToDrop, Sq("c6"));
  AddSquareToSet(&wa->m_UnblockGuardsToDrop, Sq("e6"));
  EXPECT_TRUE(DropListedUnblockGuards(p));  // two neighbouring entries both go
  ASSERT_EQ(wa->m_nUnblockGuardCount, 2);
  EXPECT_EQ(p->m_aUnblockGuards[0], Sq("a8"));
  EXPECT_EQ(p->m_aUnblockGuards[1], Sq("h8"));
  EXPECT_EQ(wa->m_aUnblockGuardRootSquares[1], Sq("h8"));
  EXPECT_TRUE(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK);

  // No pair and no SH_SEASNAKE: nothing; with SH_SEASNAKE the record's two squares.
  RemoveUnblockGuardsOnSquares(p, nullptr);
  EXPECT_EQ(wa->m_nUnblockGuardCount, 2);
  const uint8_t pair[2] = {Sq("h8"), 255};
  RemoveUnblockGuardsOnSquares(p, pair);
  EXPECT_EQ(wa->m_nUnblockGuardCount, 1);
  p->m_nHeur |= SH_SEASNAKE;
  wa->m_SpecialHeuristicRecord.m_nFirstSquare = Sq("b1");
  wa->m_SpecialHeuristicRecord.m_nSecondSquare = Sq("a8");
  RemoveUnblockGuardsOnSquares(p, nullptr);
  EXPECT_EQ(wa->m_nUnblockGuardCount, 0);
  EXPECT_FALSE(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK);  // the last one went
  // With the heuristic off nothing is touched.
  wa->m_nUnblockGuardCount = 1;
  p->m_aUnblockGuards[0] = Sq("c6");
  const uint8_t guarded[2] = {Sq("c6"), 255};
  RemoveUnblockGuardsOnSquares(p, guarded);
  EXPECT_EQ(wa->m_nUnblockGuardCount, 1);
}

TEST(UnblockGuards, SetAsideKeepsTheFormerCount) {
  auto pos = postable::PositionOf(kFen, "");
  TChessboard* p = pos.position;
  for (const char* s : {"a8", "c6", "e6"}) AddUnblockGuardSquare(p, Sq(s));
  TSolverWorkArea* wa = Area(p);
  AddSquareToSet(&wa->m_UnblockGuardsToRelax, Sq("a8"));
  EXPECT_TRUE(SetAsideRelaxableUnblockGuards(p));
  EXPECT_EQ(wa->m_nUnblockGuardCount, 2);
  EXPECT_EQ(wa->m_nUnblockGuardCountSaved, 3);
  EXPECT_EQ(wa->m_aUnblockGuardSquares[0], Sq("e6"));  // swapped with the last active entry
  EXPECT_EQ(wa->m_aUnblockGuardSquares[2], Sq("a8"));
  EXPECT_EQ(wa->m_UnblockGuardsToRelax.m_nCount, 0);
  // Every remaining entry set aside: count 0, false, the saved count kept.
  AddSquareToSet(&wa->m_UnblockGuardsToRelax, Sq("c6"));
  AddSquareToSet(&wa->m_UnblockGuardsToRelax, Sq("e6"));
  EXPECT_FALSE(SetAsideRelaxableUnblockGuards(p));
  EXPECT_EQ(wa->m_nUnblockGuardCount, 0);
  EXPECT_EQ(wa->m_nUnblockGuardCountSaved, 2);
}

// Random add, remove, set-aside with restore and drop on playout positions: the active entries
// stay distinct black figures, the position's and the work area's arrays agree, entries past
// the count read 255, root squares follow the line, and add-remove and set-aside-restore
// round trips give back the list they started from.
TEST(UnblockGuards, ListStaysConsistentThroughRandomOperations) {
  std::mt19937 rng(4451);
  int operations = 0;
  postable::ForEachPlayoutPosition(77, 400, [&](TChessboard* p) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    if (!wa) return;
    const uint32_t heur = p->m_nHeur;
    uint8_t guards[8];
    std::memcpy(guards, p->m_aUnblockGuards, 8);
    wa->m_nUnblockGuardCount = 0;
    std::memset(p->m_aUnblockGuards, 255, 8);
    std::memset(wa->m_aUnblockGuardSquares, 255, 8);
    std::memset(wa->m_aUnblockGuardRootSquares, 255, 8);
    wa->m_bGuardsCountPawns = 1;
    std::vector<uint8_t> figures;
    for (uint8_t s = 0; s < 64; ++s)
      if (IsBlackPiece(p->m_aBoard[s]) && p->m_aBoard[s] != BK) figures.push_back(s);
    if (figures.empty()) return;
    const auto check = [&] {
      const int n = wa->m_nUnblockGuardCount;
      ASSERT_LE(n, 8);
      std::set<uint8_t> seen;
      for (int i = 0; i < n; ++i) {
        const uint8_t s = wa->m_aUnblockGuardSquares[i];
        ASSERT_EQ(p->m_aUnblockGuards[i], s);
        ASSERT_TRUE(IsBlackPiece(p->m_aBoard[s]));
        ASSERT_TRUE(seen.insert(s).second);
        uint8_t t = s;
        for (const TChessboard* q = p; q->m_pParent; q = q->m_pParent)
          if (q->m_LastMove.to == t) t = q->m_LastMove.from;
        ASSERT_EQ(wa->m_aUnblockGuardRootSquares[i], t);
      }
      for (int i = n; i < 8; ++i) ASSERT_EQ(p->m_aUnblockGuards[i], 255);
      if (n > 0) {
        ASSERT_TRUE(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK);
      }
    };
    for (int step = 0; step < 24; ++step, ++operations) {
      const uint8_t s = figures[rng() % figures.size()];
      switch (rng() % 4) {
        case 0: {  // add, and the round trip of add then remove
          uint8_t area[17], own[8];
          std::memcpy(area, wa->m_aUnblockGuardSquares, 8);
          std::memcpy(area + 8, wa->m_aUnblockGuardRootSquares, 8);
          area[16] = wa->m_nUnblockGuardCount;
          std::memcpy(own, p->m_aUnblockGuards, 8);
          const bool listed = std::find(own, own + 8, s) != own + 8;
          const uint8_t i = AddUnblockGuardSquare(p, s);
          ASSERT_EQ(i == NoGuardAdded, listed || area[16] == 8);
          check();
          if (i != NoGuardAdded && rng() % 2) {
            RemoveUnblockGuardSquare(p, i);
            ASSERT_EQ(std::memcmp(area, wa->m_aUnblockGuardSquares, 8), 0);
            ASSERT_EQ(std::memcmp(area + 8, wa->m_aUnblockGuardRootSquares, 8), 0);
            ASSERT_EQ(std::memcmp(own, p->m_aUnblockGuards, 8), 0);
          }
          break;
        }
        case 1:
          if (wa->m_nUnblockGuardCount) RemoveUnblockGuardSquare(p, static_cast<int>(rng() % wa->m_nUnblockGuardCount));
          break;
        case 2: {  // set aside a random subset, then restore: the same squares are active
          const int n = wa->m_nUnblockGuardCount;
          std::multiset<uint8_t> before(wa->m_aUnblockGuardSquares, wa->m_aUnblockGuardSquares + n);
          uint8_t roots[8], own[8];
          std::memcpy(roots, wa->m_aUnblockGuardRootSquares, 8);
          std::memcpy(own, p->m_aUnblockGuards, 8);
          ClearSquareSet(&wa->m_UnblockGuardsToRelax);
          int chosen = 0;
          for (int i = 0; i < n; ++i)
            if (rng() % 2) AddSquareToSet(&wa->m_UnblockGuardsToRelax, wa->m_aUnblockGuardSquares[i]), ++chosen;
          const bool kept = SetAsideRelaxableUnblockGuards(p);
          ASSERT_EQ(wa->m_nUnblockGuardCount, n - chosen);
          ASSERT_EQ(kept, chosen > 0 && chosen < n);
          for (int i = 0; i < wa->m_nUnblockGuardCount; ++i) ASSERT_EQ(before.count(wa->m_aUnblockGuardSquares[i]), 1u);
          RestoreSetAsideUnblockGuards(p);
          ASSERT_EQ(wa->m_nUnblockGuardCount, n);
          std::multiset<uint8_t> after(wa->m_aUnblockGuardSquares, wa->m_aUnblockGuardSquares + n);
          ASSERT_EQ(before, after);
          ASSERT_EQ(std::memcmp(roots, wa->m_aUnblockGuardRootSquares, 8), 0);
          ASSERT_EQ(std::memcmp(own, p->m_aUnblockGuards, 8), 0);
          // Put the work-area order back in line with the position's for the next checks.
          std::memcpy(wa->m_aUnblockGuardSquares, own, n);
          break;
        }
        default: {  // drop one listed square
          ClearSquareSet(&wa->m_UnblockGuardsToDrop);
          AddSquareToSet(&wa->m_UnblockGuardsToDrop, s);
          const int n = wa->m_nUnblockGuardCount;
          const bool listed = std::find(p->m_aUnblockGuards, p->m_aUnblockGuards + n, s) != p->m_aUnblockGuards + n;
          ASSERT_EQ(DropListedUnblockGuards(p), listed);
          ASSERT_EQ(wa->m_nUnblockGuardCount, listed ? n - 1 : n);
          if (listed && n == 1) {
            ASSERT_FALSE(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK);
          }
          ClearSquareSet(&wa->m_UnblockGuardsToDrop);
          break;
        }
      }
      check();
      if (HasFatalFailure()) return;
    }
    // Leave the playout's board stack as it was.
    wa->m_nUnblockGuardCount = 0;
    wa->m_bGuardsCountPawns = 0;
    p->m_nHeur = heur;
    std::memcpy(p->m_aUnblockGuards, guards, 8);
  });
  EXPECT_GT(operations, 5000);
}

}  // namespace
