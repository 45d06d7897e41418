// The black king's escape count and White's restricting double check: plain counts against the
// flight count, the position left as it was, double checks against brute force, and the verdicts
// of the released surrounded-king rule.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/KingEscapes.h"
#include "search/solvers/PositionSolver.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

// Some legal white move gives a double check after which the black king has at most two flights.
bool BruteRestrictingDoubleCheck(TChessboard* p) {
  for (const TMove& m : postable::OracleLegalMoves(p)) {
    TChessboard* child = CopyToChildSlot(p);
    TMove move = m;
    if (MakeWhiteMove(child, &move) && child->m_nBlackCheck == DoubleCheck && CountBlackKingFlightSquares(child) < 3)
      return true;
  }
  return false;
}

}  // namespace

TEST(KingEscapes, PlainCountsAndRestoredPositions) {
  int judged = 0, above = 0;
  postable::ForEachPlayoutPosition(155, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->BlackKingSquare() >= 64) return;
    const uint8_t flights = CountBlackKingFlightSquares(p);
    // Limit 8: never above it, so the plain flight count.
    EXPECT_EQ(postable::Unchanged(p, "plain", [&] { return CountBlackKingEscapes(p, 8, 0); }), flights) << GetFen(p, false);
    for (uint8_t mode : {0, 1, 255}) {
      const uint8_t e = postable::Unchanged(p, "escapes", [&] { return CountBlackKingEscapes(p, 3, mode); });
      // At or below the limit the count is returned as it is.
      if (flights <= 3) {
        EXPECT_EQ(e, flights) << GetFen(p, false);
      }
      above += e > 3;
    }
    postable::Unchanged(p, "weighted", [&] { return CountWeightedBlackKingEscapes(p, 3, 0); });
    ++judged;
  });
  EXPECT_GT(judged, 1000);
  EXPECT_GT(above, 10);
}

TEST(KingEscapes, RestrictingDoubleChecks) {
  struct TRow {
    const char* fen;
    bool expected;
  };
  const TRow rows[] = {
      // Nf6 or Nd6 with the rook behind: the bishop takes f8, two flights are left.
      {"4k3/8/8/8/4N3/B7/8/4R1K1 w - -", true},
      // Without the bishop three flights remain.
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", false},
      // Knights only: no slider to uncover.
      {"4k3/8/8/8/4N3/8/8/4N1K1 w - -", false},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 5);
    TChessboard* p = &root->board;
    EXPECT_EQ(postable::Unchanged(p, "double", [&] { return HasWhiteRestrictingDoubleCheck(p, 0); }), row.expected)
        << row.fen;
    EXPECT_EQ(BruteRestrictingDoubleCheck(p), row.expected) << row.fen;
  }
  // Along playouts the predicate finds only real double checks, and finds them whenever the
  // front piece is not a pawn short of the seventh rank.
  int agreed = 0, found = 0;
  postable::ForEachPlayoutPosition(156, 4000, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->BlackKingSquare() >= 64) return;
    const bool fast = HasWhiteRestrictingDoubleCheck(p, 0);
    const bool brute = BruteRestrictingDoubleCheck(p);
    if (fast) {
      EXPECT_TRUE(brute) << GetFen(p, false);
    }
    agreed += fast == brute;
    found += fast;
  });
  EXPECT_GT(agreed, 1000);
  // Generated positions with a white man between a white slider and the black king: every double
  // check by a piece (not a pawn, whose front role has its own conditions) is found.
  std::mt19937 rng(1156);
  std::uniform_int_distribution<int> square(0, 63);
  static constexpr PieceCode white[] = {WR, WB, WQ, WN, WN, WB, WP};
  found = 0;
  for (int i = 0; i < 20000; ++i) {
    TChessboard b = testboards::RawBoard("8/8/8/8/8/8/8/8");
    const int bk = square(rng), wk = square(rng);
    if (KingDistance(bk, wk) < 2) continue;
    b.m_aBoard[bk] = BK;
    b.m_aBoard[wk] = WK;
    for (int k = 0; k < 4; ++k) {
      const int s = square(rng);
      const PieceCode c = white[rng() % 7];
      if (b.m_aBoard[s] == Empty && !(KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) b.m_aBoard[s] = c;
    }
    const int s = square(rng);
    if (b.m_aBoard[s] == Empty && RankOf(s) > 0 && RankOf(s) < 7) b.m_aBoard[s] = BP;
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, bk, true) || !testboards::IsReachableMaterial(b)) continue;
    auto root = copymake::Root(GetFen(&b, true) + " w - -", 5);
    TChessboard* p = &root->board;
    bool byPiece = false, any = false;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      TChessboard* child = CopyToChildSlot(p);
      TMove move = m;
      if (MakeWhiteMove(child, &move) && child->m_nBlackCheck == DoubleCheck && CountBlackKingFlightSquares(child) < 3) {
        any = true;
        byPiece = byPiece || KindOf(p->m_aBoard[m.from]) != KindPawn;
      }
    }
    const bool fast = HasWhiteRestrictingDoubleCheck(p, 0);
    if (fast) {
      EXPECT_TRUE(any) << GetFen(p, false);
    }
    if (byPiece) {
      EXPECT_TRUE(fast) << GetFen(p, false);
    }
    found += fast;
  }
  EXPECT_GT(found, 20);
}

TEST(SurroundedKingRule, ReleasedForm) {
  struct TRow {
    const char* fen;
    uint16_t flags;
    int8_t verdict;
  };
  const TRow rows[] = {
      // A free king after the release: doubtful.
      {"8/7p/8/3k4/8/8/8/K6R w - -", 0x0002, SolverDoubtful},
      // Not released: the ordinary form (no verdict here).
      {"8/7p/8/3k4/8/8/8/K6R w - -", 0, SolverSearch},
      // Black down to the bare king: the released form passes (the global rules judge).
      {"8/8/8/3k4/8/8/8/K6R w - -", 0x0002 | PF_BlackBareKing, SolverNoMate},
      // Three flights only: passes.
      {"k7/7p/8/1K6/8/8/8/7R w - -", 0x0002, SolverSearch},
  };
  for (const TRow& row : rows) {
    for (bool logged : {false, true}) {
      auto root = copymake::Root(row.fen, 5);
      TChessboard* p = &root->board;
      p->m_nHeur = SH_ASSERTBLACKKINGSURROUNDED;
      p->m_shPliesAtRoot = 9;
      p->m_shFlags |= row.flags;
      p->m_pWorkArea->m_nDoubtfulReason = 0;
      const int8_t verdict = logged ? SolvePositionDispatcherLogged(p, nullptr) : SolvePositionDispatcher(p, nullptr);
      EXPECT_EQ(verdict, row.verdict) << row.fen << " logged " << logged;
      if (logged && verdict == SolverDoubtful) {
        EXPECT_EQ(p->m_pWorkArea->m_nDoubtfulReason, int32_t(SH_ASSERTBLACKKINGSURROUNDED));
      }
    }
  }
}

TEST(SurroundedKingRule, OrdinaryForm) {
  struct TRow {
    const char* fen;  // Black to move; the reply is h7-h6
    int8_t verdict;
  };
  const TRow rows[] = {
      // A lone queen far from a free king: no excuse holds, doubtful.
      {"8/7p/8/3k4/8/8/8/KQ6 b - -", SolverDoubtful},
      // The white king near: passes.
      {"8/7p/8/3k4/8/3K4/8/1Q6 b - -", SolverSearch},
      // Few escapes: passes.
      {"k7/7p/8/8/8/8/8/K5Q1 b - -", SolverSearch},
  };
  for (const TRow& row : rows) {
    for (bool logged : {false, true}) {
      auto root = copymake::Root(row.fen, 6);
      root->board.m_nHeur = SH_ASSERTBLACKKINGSURROUNDED;
      root->board.m_shPliesAtRoot = 9;
      TChessboard* p = searchtest::PlayLine(&root->board, {"h7h6"}, false);
      p->m_pWorkArea->m_nDoubtfulReason = 0;
      const int8_t verdict = logged ? SolvePositionDispatcherLogged(p, nullptr) : SolvePositionDispatcher(p, nullptr);
      EXPECT_EQ(verdict, row.verdict) << row.fen << " logged " << logged;
      if (logged) {
        EXPECT_EQ(p->m_pWorkArea->m_nDoubtfulReason, verdict == SolverDoubtful ? int32_t(SH_ASSERTBLACKKINGSURROUNDED) : 0);
      }
    }
  }
}

TEST(SurroundedKingRule, QueenChecksFromTwoSquares) {
  struct TRow {
    const char* fen;
    bool plain, strict;
  };
  const TRow rows[] = {
      // Qa4+ over the empty b4, nothing of White's on b3, b4, b5 or d4.
      {"Q7/8/8/8/2k5/8/8/7K w - -", true, true},
      // The knight covers b3: only the lenient form holds.
      {"Q7/8/8/8/2k5/8/8/N6K w - -", true, false},
      // A king on the rim: never.
      {"Q7/8/8/8/7k/8/8/K7 w - -", false, false},
      // White in check from elsewhere.
      {"Q6r/8/8/8/2k5/8/8/7K w - -", false, false},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 5);
    TChessboard* p = &root->board;
    EXPECT_EQ(postable::Unchanged(p, "q2", [&] { return HasQueenDistanceTwoCheck(p); }), row.plain) << row.fen;
    EXPECT_EQ(postable::Unchanged(p, "q2s", [&] { return HasQueenDistanceTwoCheckStrict(p); }), row.strict) << row.fen;
  }
}

// Along seeded playouts with the rule on (ordinary and released forms): a "settled" verdict is a
// mate and a "no mate" holds, by exact search.
TEST(SurroundedKingRule, VerdictsAlongPlayoutsAgreeWithTheOracle) {
  int judged = 0, doubtful = 0;
  oracle::TMemoOracle oracle;
  for (uint16_t released : {0, 2}) {
    postable::ForEachPlayoutPosition(released ? 157u : 158u, 1500, [&](TChessboard* p) {
      if (!p->WhiteToMove() || !p->m_pParent || !p->m_pWorkArea) return;
      const uint16_t plies = p->m_shPliesLeft, flags = p->m_shFlags;
      const uint32_t saved = p->m_nHeur;
      p->m_shFlags |= released;
      for (uint16_t n : {3, 5}) {
        p->m_shPliesLeft = n;
        p->m_nHeur = SH_ASSERTBLACKKINGSURROUNDED;
        const int8_t verdict = SolvePositionDispatcher(p, nullptr);
        p->m_nHeur = saved;
        ++judged;
        doubtful += verdict == SolverDoubtful;
        if (verdict == SolverSettled) {
          EXPECT_TRUE(oracle.WhiteMates(p, n)) << GetFen(p, false) << " plies " << n;
        } else if (verdict == SolverNoMate) {
          EXPECT_FALSE(oracle.WhiteMates(p, n)) << GetFen(p, false) << " plies " << n;
        }
      }
      p->m_shPliesLeft = plies;
      p->m_shFlags = flags;
    });
  }
  EXPECT_GT(judged, 1000);
  EXPECT_GT(doubtful, 10);
}
