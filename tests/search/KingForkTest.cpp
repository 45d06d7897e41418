// The white king's fork step and Black's defences, the black capture and guard lists behind
// them, and the interposition list with its in-place trial.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/LineGeometry.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/KingFork.h"
#include "search/predicates/ReplySorterTests.h"
#include "search/predicates/SafeInterposition.h"
#include "search/predicates/SingleMoveChecks.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

std::set<std::pair<int, int>> Squares(const TMove* moves, int n) {
  std::set<std::pair<int, int>> out;
  for (int i = 0; i < n; ++i) out.insert({moves[i].from, moves[i].to});
  return out;
}

TEST(KingFork, CaptureGuardAndInterpositionListsAgreeWithGenerateAndFilter) {
  int checks = 0;
  postable::ForEachPlayoutPosition(5150, 3000, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s])) continue;
      TMove moves[MaxMoves];
      const int n = postable::Unchanged(p, "ListBlackCapturesOn", [&] { return ListBlackCapturesOn(p, static_cast<uint8_t>(s), moves); });
      std::set<std::pair<int, int>> expected;
      for (const TMove& m : legal)
        if (m.to == s) expected.insert({m.from, m.to});
      ASSERT_EQ(Squares(moves, n), expected);
    }
    const int bk = p->BlackKingSquare();
    for (int a = 0; a < 64; a += 9) {
      TMove moves[MaxMoves];
      const int n = postable::Unchanged(p, "ListBlackMovesGuardingBoth", [&] {
        return ListBlackMovesGuardingBoth(p, static_cast<uint8_t>(a), static_cast<uint8_t>(bk), moves);
      });
      std::set<std::pair<int, int>> expected;
      for (const TMove& m : legal)
        if (m.from != a && m.from != bk && WouldBlackMoveAttackSquare(p, static_cast<uint8_t>(a), m) &&
            WouldBlackMoveAttackSquare(p, static_cast<uint8_t>(bk), m))
          expected.insert({m.from, m.to});
      ASSERT_EQ(Squares(moves, n), expected);
    }
    if (p->m_nBlackCheck < 64) {
      // Under check: exactly the legal moves landing between the king and the checker.
      TMove moves[MaxMoves];
      const uint8_t checker = p->m_nBlackCheck;
      const int n = postable::Unchanged(p, "ListBlackInterpositions", [&] {
        return ListBlackInterpositions(p, static_cast<uint8_t>(bk), checker, moves);
      });
      std::set<std::pair<int, int>> expected;
      for (const TMove& m : legal)
        if (IsSquareBetween(m.to, static_cast<uint8_t>(bk), checker)) expected.insert({m.from, m.to});
      ASSERT_EQ(Squares(moves, n), expected);
      ++checks;
    }
  });
  EXPECT_GT(checks, 30);
}

TEST(KingFork, ForkTestsLeaveThePositionUnchanged) {
  int steps = 0;
  postable::ForEachPlayoutPosition(6262, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    postable::Unchanged(p, "HasWhiteKingForkStep", [&] { return HasWhiteKingForkStep(p); });
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      if (m.from != p->WhiteKingSquare() || KingDistance(m.from, m.to) != 1) continue;
      postable::Unchanged(p, "DoesWhiteKingMoveForkBlackTargets", [&] { return DoesWhiteKingMoveForkBlackTargets(p, m); });
      ++steps;
    }
  });
  EXPECT_GT(steps, 1000);
}

TEST(KingFork, EdgeCaseTables) {
  postable::RunTable("PlayMoveAndTestForkDefence", {
      {"8/8/2rPr3/8/R2K3k/8/8/8 w - -", "", {Sq("c6"), Sq("e6")}, 0, "d4d5"},   // the step uncovers Ra4's check
      {"8/8/2rPr3/8/3K3k/8/8/8 w - -", "", {Sq("c6"), Sq("e6")}, 1, "d4d5"},    // Rxd6, defended by e6
  }, [](TChessboard* p, const TCase& c) {
    const uint8_t targets[2] = {static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))};
    return int(PlayMoveAndTestForkDefence(p, 2, targets, c.Move()));
  });
  postable::RunTable("CanBlackMeetKingFork", {
      {"7k/8/2r5/3K4/4r3/8/8/8 b - -", "", {Sq("c6"), Sq("e4"), 2}, 1},    // Re6 or Rc4, each defended by e4
      {"7k/1P1P4/2K5/8/8/8/8/8 b - -", "", {Sq("b8"), Sq("d8"), 2}, 0},    // two promotion squares
      {"7k/8/2r5/3K4/2r5/8/8/8 b - -", "", {Sq("c6"), Sq("c4"), 3}, 0},    // only a pair is judged
  }, [](TChessboard* p, const TCase& c) {
    const uint8_t targets[3] = {static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1)), static_cast<uint8_t>(c.Arg(0))};
    return int(CanBlackMeetKingFork(p, static_cast<uint8_t>(c.Arg(2)), targets));
  });
  postable::RunTable("DoesWhiteKingMoveForkBlackTargets", {
      {"k7/8/3n1n2/8/3K1n2/8/8/8 w - -", "", {}, 1, "d4e5"},   // three undefended knights
      {"8/8/2r1r3/8/3K3k/8/8/8 w - -", "", {}, 0, "d4d5"},     // the rooks defend each other
      {"8/8/2rPr3/8/3K3k/8/8/8 w - -", "", {}, 0, "d4d5"},     // two targets, met by Rxd6
      {"k7/8/3n1n2/8/3K1n2/8/8/8 w - -", "", {}, 0, "d4c5"},   // only d6 is attacked
  }, [](TChessboard* p, const TCase& c) { return int(DoesWhiteKingMoveForkBlackTargets(p, c.Move())); });
  postable::RunTable("HasWhiteKingForkStep", {
      {"k7/8/3n1n2/8/3K1n2/8/8/8 w - -", "", {}, 1},
      {"k7/8/3n1n2/8/3K1n2/8/8/4r3 w - -", "", {}, 0},          // e5 covered by the rook
  }, [](TChessboard* p, const TCase&) { return int(HasWhiteKingForkStep(p)); });
  postable::RunTable("ListBlackInterpositions", {
      {"k7/8/8/8/8/8/3r4/R3K3 b - -", "", {Sq("a1"), Sq("a8")}, 1},     // Ra2; Ka7 stays on the file
      {"k7/8/8/8/8/8/8/R3K3 b - -", "", {Sq("a7"), Sq("a8")}, 0},       // neighbours
      {"k7/8/8/8/8/8/1p6/3K4 b - -", "", {Sq("a1"), Sq("c1")}, 4},      // b1 by promotion, four kinds
  }, [](TChessboard* p, const TCase& c) {
    TMove moves[MaxMoves];
    return int(ListBlackInterpositions(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1)), moves));
  });
  postable::RunTable("ListBlackInterpositionsAfterMoveFromTo", {
      {"k7/8/8/8/8/7K/3r4/7R w - -", "", {Sq("a1"), Sq("a8"), Sq("h1"), Sq("a1")}, 1},   // after Ra1: Ra2
  }, [](TChessboard* p, const TCase& c) {
    TMove moves[MaxMoves];
    return int(ListBlackInterpositionsAfterMoveFromTo(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1)),
                                                      static_cast<uint8_t>(c.Arg(2)), static_cast<uint8_t>(c.Arg(3)), moves));
  });
}

}  // namespace

namespace {

TEST(KingFork, ForkOnSquare) {
  // Without pinned black men the square form agrees with the move form.
  postable::RunTable("IsWhiteKingForkOnSquare", {
      {"k7/8/3n1n2/8/3K1n2/8/8/8 w - -", "", {Sq("e5")}, 1},   // three undefended knights
      {"8/8/2r1r3/8/3K3k/8/8/8 w - -", "", {Sq("d5")}, 0},     // the rooks defend each other
      {"8/8/2rPr3/8/3K3k/8/8/8 w - -", "", {Sq("d5")}, 0},     // two targets, met by Rxd6
      {"k7/8/3n1n2/8/3K1n2/8/8/8 w - -", "", {Sq("c5")}, 0},   // only d6 is attacked
  }, [](TChessboard* p, const TCase& c) {
    const bool square = IsWhiteKingForkOnSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)));
    EXPECT_EQ(square, DoesWhiteKingMoveForkBlackTargets(p, MakeMove(p->WhiteKingSquare(), static_cast<uint8_t>(c.Arg(0)))));
    return int(square);
  });
  // d8 above the pawn: its only unpinned black attacker is Ba5 (Nf7 is pinned by Rf1), so with
  // the knights on b8 and c8 the step to c7 forks three targets.
  postable::RunTable("IsWhiteKingForkOnSquare pinned", {
      {"1nn2k2/3P1n2/3K4/b7/8/8/8/5R2 w - -", "", {Sq("c7")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(IsWhiteKingForkOnSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

}  // namespace
