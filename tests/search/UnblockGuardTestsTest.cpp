// The guard figures of SH_DONTLETFIGUREUNBLOCK: membership, room and whether a hemmed-in guard
// could get free on a reply's destination.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/predicates/UnblockGuardTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Lists the guards (their squares now and as listed) and switches the heuristic on.
void SetGuards(TChessboard* p, std::initializer_list<const char*> squares) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  std::memset(p->m_aUnblockGuards, 255, sizeof p->m_aUnblockGuards);
  int i = 0;
  for (const char* s : squares) {
    p->m_aUnblockGuards[i] = static_cast<uint8_t>(Sq(s));
    wa->m_aUnblockGuardSquares[i] = static_cast<uint8_t>(Sq(s));
    ++i;
  }
  wa->m_nUnblockGuardCount = static_cast<uint8_t>(i);
  p->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
}

TEST(UnblockGuardTests, MembershipOfTheEntriesInUse) {
  postable::TTablePosition pos = postable::PositionOf("rb4k1/8/p7/8/8/8/8/4K3 w - - 0 1", nullptr);
  TChessboard* p = pos.position;
  EXPECT_FALSE(IsUnblockGuardSquare(p, Sq("a8")));
  SetGuards(p, {"a8", "b8", "g8"});
  EXPECT_TRUE(IsUnblockGuardSquare(p, Sq("b8")));
  EXPECT_EQ(IndexOfUnblockGuardSquare(p, Sq("g8")), 2);
  EXPECT_EQ(IndexOfUnblockGuardSquare(p, Sq("a6")), 255);
  p->m_aUnblockGuards[1] = 255;  // removed
  EXPECT_FALSE(IsUnblockGuardSquare(p, Sq("b8")));
  p->m_pWorkArea->m_nUnblockGuardCount = 2;  // the third entry is not in use
  EXPECT_EQ(IndexOfUnblockGuardSquare(p, Sq("g8")), 255);
  p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
  EXPECT_EQ(IndexOfUnblockGuardSquare(p, Sq("a8")), 255);
}

TEST(UnblockGuardTests, LastMoveOntoAGuardSquare) {
  postable::TTablePosition pos = postable::PositionOf("rb4k1/8/p7/8/8/8/8/4K3 w - - 0 1", nullptr);
  TChessboard* p = pos.position;
  p->m_LastMove = MakeMove(uint8_t(Sq("b7")), uint8_t(Sq("b8")));
  EXPECT_FALSE(IsLastMoveOnGuardFigureSquare(p));  // heuristic off
  SetGuards(p, {"a8", "b8"});
  EXPECT_TRUE(IsLastMoveOnGuardFigureSquare(p));
  p->m_LastMove = MakeMove(uint8_t(Sq("a7")), uint8_t(Sq("a6")));
  EXPECT_FALSE(IsLastMoveOnGuardFigureSquare(p));
}

TEST(UnblockGuardTests, GuardReachingTheReplySquare) {
  // Rows: the guards, then the reply's destination (args: target, guard squares).
  const std::vector<TCase> rows = {
      // A rook shut in on a8 by its bishop and pawn reaches a6 and has a5 beyond.
      {"rb4k1/8/p7/8/8/8/8/4K3 w - - 0 1", "", {Sq("a6"), Sq("a8")}, 1},
      // Listed three king steps away: not looked at.
      {"rb4k1/8/8/p7/8/8/8/4K3 w - - 0 1", "", {Sq("a5"), Sq("a8")}, 0},
      // A queen with two outlets has room: never a reaching guard.
      {"q5k1/8/p7/8/8/8/8/4K3 w - - 0 1", "", {Sq("a6"), Sq("a8")}, 0},
      // ... with one outlet it reaches a6.
      {"qb4k1/8/p7/8/8/8/8/4K3 w - - 0 1", "", {Sq("a6"), Sq("a8")}, 1},
      // A blocked way: the rook does not reach a5 over the pawn on a6.
      {"rb4k1/8/p7/8/8/8/8/4K3 w - - 0 1", "", {Sq("a5"), Sq("a8")}, 0},
      // A hemmed knight reaches its jump square; a pawn the square below it.
      {"6kn/5p2/6p1/8/8/8/8/4K3 w - - 0 1", "", {Sq("g6"), Sq("h8")}, 1},
      {"6k1/4p3/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e6"), Sq("e7")}, 1},
      {"6k1/4p3/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e5"), Sq("e7")}, 0},
      // The guard's own square is never its target.
      {"rb4k1/8/p7/8/8/8/8/4K3 w - - 0 1", "", {Sq("a8"), Sq("a8")}, 0},
  };
  postable::RunTable("CanUnblockGuardReachSquare", rows, [](TChessboard* p, const TCase& row) {
    // The guard list is set for the call only; the test itself must leave everything else.
    uint8_t saved[8];
    std::memcpy(saved, p->m_aUnblockGuards, sizeof saved);
    std::memset(p->m_aUnblockGuards, 255, sizeof p->m_aUnblockGuards);
    p->m_aUnblockGuards[0] = static_cast<uint8_t>(row.Arg(1));
    p->m_pWorkArea->m_aUnblockGuardSquares[0] = static_cast<uint8_t>(row.Arg(1));
    p->m_pWorkArea->m_nUnblockGuardCount = 1;
    TChessboard before = *p;
    const bool reach = CanUnblockGuardReachSquare(p, 0, static_cast<uint8_t>(row.Arg(0)));
    EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0);
    p->m_pWorkArea->m_nUnblockGuardCount = 0;
    std::memcpy(p->m_aUnblockGuards, saved, sizeof saved);
    return int(reach);
  });
}

TEST(UnblockGuardTests, PlainFormMovesTheGuardEntryWithItsFigure) {
  // The guard rook leaves a8 for a7: its entry follows it and stays moved, whatever the answer.
  postable::TTablePosition pos = postable::PositionOf("rb4k1/8/8/8/8/8/8/4K2R w - - 0 1", "h1h2 a8a7");
  TChessboard* p = pos.position;
  SetGuards(p, {"a8", "g8"});
  EXPECT_FALSE(CanUnblockGuardReachSquareFollowingLastMove(p, Sq("a8"), Sq("a7")));
  EXPECT_EQ(p->m_aUnblockGuards[0], Sq("a7"));
  EXPECT_EQ(p->m_aUnblockGuards[1], Sq("g8"));
  // The verifying form does not move entries.
  p->m_aUnblockGuards[0] = static_cast<uint8_t>(Sq("a8"));
  EXPECT_FALSE(CanUnblockGuardReachSquare(p, Sq("a8"), Sq("a7")));
  EXPECT_EQ(p->m_aUnblockGuards[0], Sq("a8"));
  // A removed entry is never moved or tested.
  p->m_aUnblockGuards[0] = 255;
  EXPECT_FALSE(CanUnblockGuardReachSquareFollowingLastMove(p, 0, Sq("a6")));
  EXPECT_EQ(p->m_aUnblockGuards[0], 255);
}

TEST(UnblockGuardTests, OutletsCountedUpToTwo) {
  postable::RunTable("CountBlackFigureOutlets",
                     {
                         {"rb4k1/p7/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a8")}, 0},
                         {"r5k1/p7/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a8")}, 1},
                         {"6k1/8/8/3q4/8/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 2},
                         {"6kn/5p2/6p1/8/8/8/8/4K3 w - - 0 1", "", {Sq("h8")}, 0},
                         {"6k1/4p3/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e7")}, 0},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(CountBlackFigureOutlets(p, static_cast<uint8_t>(row.Arg(0))));
                     });
}

}  // namespace
