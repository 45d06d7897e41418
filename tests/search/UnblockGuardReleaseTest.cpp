// Unblock-guard release tests: a guard moved by the black reply, with the work area's list.
#include <gtest/gtest.h>

#include "problems/WorkArea.h"
#include "search/predicates/UnblockGuardRelease.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

struct TGuard {
  const char* recorded;
  const char* current;  // nullptr: off the board
};

// The position after the line, with the guards listed in the work area.
bool Defensible(const char* fen, const char* line, const std::vector<TGuard>& guards, uint8_t index) {
  postable::TTablePosition pos = postable::PositionOf(fen, line);
  TChessboard* p = pos.position;
  EXPECT_NE(p->m_pWorkArea, nullptr);
  if (!p->m_pWorkArea) return false;
  p->m_pWorkArea->m_nUnblockGuardCount = static_cast<uint8_t>(guards.size());
  for (size_t i = 0; i < guards.size(); ++i) {
    p->m_pWorkArea->m_aUnblockGuardSquares[i] = static_cast<uint8_t>(Sq(guards[i].recorded));
    p->m_aUnblockGuards[i] = guards[i].current ? static_cast<uint8_t>(Sq(guards[i].current)) : NoSquare;
  }
  return IsUnblockGuardMoveDefensible(p, index);
}

TEST(UnblockGuardRelease, MovedGuards) {
  // The rook steps aside quietly without check: never a defence.
  EXPECT_FALSE(Defensible("k7/8/8/8/2q5/8/r7/4K3 b - -", "a2b2", {{"a2", "b2"}, {"c4", "c4"}}, 0));
  // With check, only when an equal guard (the queen) takes over; a knight guard does not.
  EXPECT_TRUE(Defensible("k7/8/8/8/2q5/8/r7/4K3 b - -", "a2a1", {{"a2", "a1"}, {"c4", "c4"}}, 0));
  EXPECT_FALSE(Defensible("k7/8/8/8/2n5/8/r7/4K3 b - -", "a2a1", {{"a2", "a1"}, {"c4", "c4"}}, 0));
  // A single guard has nobody to take over.
  EXPECT_FALSE(Defensible("k7/8/8/8/2q5/8/r7/4K3 b - -", "a2a1", {{"a2", "a1"}}, 0));
  // Far from its square and out of White's reach: always a defence.
  EXPECT_TRUE(Defensible("k7/8/8/8/8/8/r7/4K3 b - -", "a2a7", {{"a2", "a7"}}, 0));
  // Far but capturable: an equal guard must take over.
  EXPECT_FALSE(Defensible("k7/8/8/8/8/8/r7/R3K3 b - -", "a2a5", {{"a2", "a5"}}, 0));
}

TEST(UnblockGuardRelease, CapturedGuardNeedsAStrongerOne) {
  // The bishop guard recorded on d5 is gone: a rook guard two squares away replaces it, a
  // knight guard does not.
  EXPECT_TRUE(Defensible("k7/3r4/8/3b4/8/8/8/4K3 b - -", "", {{"d5", nullptr}, {"d7", "d7"}}, 0));
  EXPECT_FALSE(Defensible("k7/3n4/8/3b4/8/8/8/4K3 b - -", "", {{"d5", nullptr}, {"d7", "d7"}}, 0));
  // Too far away.
  EXPECT_FALSE(Defensible("k6r/8/8/3b4/8/8/8/4K3 b - -", "", {{"d5", nullptr}, {"h8", "h8"}}, 0));
}

}  // namespace
