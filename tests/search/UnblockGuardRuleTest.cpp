// The guard-figure rule of the position solver: static and dynamic watching, the rook or queen
// guard branch, the battery test, and its settled verdicts against brute force.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/HeuristicBits.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/solvers/PositionSolver.h"
#include "search/solvers/UnblockGuardRule.h"
#include "tests/TestSquares.h"
#include "tests/board/CopyMakeBoards.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

constexpr int32_t NoReason = 12345;

struct TGuardRow {
  const char* fen;                         // Black to move
  std::vector<const char*> line;           // ends with Black's reply
  const char* post;                        // the guard's listed square
  uint8_t follow;                          // m_bUnblockGuardsFollowed
  int rootPlies;                           // remaining plies at the FEN
  int8_t verdict;
  bool marked;                             // the reply record gets 0x80
};

// Both dispatcher forms on the row: the same verdict and mark, the nesting byte restored, the
// logging form records the rule for a verdict 1.
void ExpectGuardRow(const TGuardRow& row) {
  for (bool logged : {false, true}) {
    auto root = copymake::Root(row.fen, row.rootPlies);
    TChessboard* r = &root->board;
    r->m_nHeur = SH_DONTLETFIGUREUNBLOCK;
    TSolverWorkArea* area = r->m_pWorkArea;
    area->m_nUnblockGuardCount = 1;
    area->m_aUnblockGuardSquares[0] = Sq(row.post);
    area->m_bUnblockGuardsFollowed = row.follow;
    std::memset(r->m_aUnblockGuards, NoSquare, sizeof r->m_aUnblockGuards);
    r->m_aUnblockGuards[0] = Sq(row.post);
    TChessboard* p = r;
    for (const char* m : row.line) p = searchtest::PlayLine(p, {m}, false);
    ASSERT_TRUE(p->WhiteToMove()) << row.fen;
    area->m_nDoubtfulReason = NoReason;
    const uint8_t nesting = area->m_nDispatcherNesting;
    TMove reply = p->m_LastMove;
    reply.flags = 0;
    const int8_t verdict = logged ? SolvePositionDispatcherLogged(p, &reply) : SolvePositionDispatcher(p, &reply);
    EXPECT_EQ(verdict, row.verdict) << row.fen << " " << row.line.back() << " follow " << int(row.follow) << " logged " << logged;
    EXPECT_EQ((reply.flags & MoveMarkLowScore) != 0, row.marked) << row.fen << " " << row.line.back();
    EXPECT_EQ(area->m_nDispatcherNesting, nesting);
    const bool recorded = logged && row.verdict == SolverDoubtful;
    EXPECT_EQ(area->m_nDoubtfulReason, recorded ? int32_t(SH_DONTLETFIGUREUNBLOCK) : NoReason) << row.fen;
  }
}

}  // namespace

TEST(UnblockGuardRule, VerdictsByMode) {
  const TGuardRow rows[] = {
      // Static: the guard leaves its post for a square White does not attack: doubtful.
      {"k7/1r6/8/8/8/8/8/4K2R b - - 0 1", {"b7b5"}, "b7", 0, 6, SolverDoubtful, false},
      // ... for a square White attacks and Black does not defend: no verdict.
      {"k7/1r6/8/8/8/8/8/4K2R b - - 0 1", {"b7h7"}, "b7", 0, 10, SolverSearch, false},
      // A reply by another unit is not judged.
      {"k7/1r6/8/8/8/8/8/4K2R b - - 0 1", {"a8a7"}, "b7", 0, 10, SolverSearch, false},
      // The post was reached by a unit earlier in the line: the guard is not judged.
      {"k7/8/1r6/8/8/8/8/4K2R b - - 0 1", {"b6b7", "e1d1", "b7b5"}, "b7", 0, 8, SolverSearch, false},
      // White with king and pawns only, its best pawn on the fourth rank: doubtful at once.
      {"k7/1r6/8/8/P7/8/8/4K3 b - - 0 1", {"a8a7"}, "b7", 0, 6, SolverDoubtful, false},
      // Dynamic: a rook guard stepping next to its post: no verdict.
      {"k7/1r6/8/8/8/8/8/4K2R b - - 0 1", {"b7c7"}, "b7", 1, 6, SolverSearch, false},
      // A rook guard that a white pawn takes at once: marked, no verdict.
      {"k7/1r6/8/8/8/2P5/8/4K2R b - - 0 1", {"b7b4"}, "b7", 1, 6, SolverSearch, true},
      // A rook guard that walks away from the back rank, Re8 mates at once: static, settled by
      // the safe single-reply probe; dynamic, the probe with sacrifices finds the mate and the
      // guard passes (no verdict).
      {"6k1/4rppp/8/8/8/8/8/4R1K1 b - - 0 1", {"e7a7"}, "e7", 0, 6, SolverSettled, false},
      {"6k1/4rppp/8/8/8/8/8/4R1K1 b - - 0 1", {"e7a7"}, "e7", 1, 6, SolverSearch, false},
      // A knight guard stepping to the rim without a capture: no verdict.
      {"k7/8/2n5/8/8/8/8/4K2R b - - 0 1", {"c6a5"}, "c6", 1, 6, SolverSearch, false},
      // A bishop guard that a white pawn takes at once: marked, no verdict.
      {"k7/8/8/3b4/8/8/4P3/4K2R b - - 0 1", {"d5f3"}, "d5", 1, 10, SolverSearch, true},
      // A knight guard going where White cannot take it, nothing to mate: doubtful.
      {"k7/8/8/3n4/8/8/8/4K2R b - - 0 1", {"d5c3"}, "d5", 1, 10, SolverDoubtful, false},
  };
  for (const TGuardRow& row : rows) ExpectGuardRow(row);
}

TEST(UnblockGuardRule, BatteryOpenedByTheVacatedSquare) {
  struct TRow {
    const char* fen;  // White to move, after the reply
    const char* vacated;
    bool fires;
  } rows[] = {
      // Knight in front of the bishop on the long diagonal, g7 the king's only flight.
      {"6rk/7p/5N2/8/8/2B5/8/7K w - - 0 1", "g7", true},
      // No rear line mover: a rook does not move along the diagonal; no rear unit at all.
      {"6rk/7p/5N2/8/8/2R5/8/7K w - - 0 1", "g7", false},
      {"6rk/7p/5N2/8/8/8/8/7K w - - 0 1", "g7", false},
      // A black unit between front and rear ends the walk.
      {"6rk/7p/5N2/4p3/8/2B5/8/7K w - - 0 1", "g7", false},
      // A black bishop can take the rear unit.
      {"6rk/7p/5N2/8/8/2B5/8/b6K w - - 0 1", "g7", false},
      // The vacated square is not next to the king.
      {"6rk/7p/5N2/8/8/2B5/8/7K w - - 0 1", "f7", false},
      // A second flight (g7 and h7 free): no battery test.
      {"6rk/8/8/4N3/8/2B5/8/7K w - - 0 1", "g7", false},
      // Along a file: the white king in front of its rook, the king's flights all closed.
      {"5rkr/5p1p/8/8/8/8/6K1/6R1 w - - 0 1", "g7", true},
  };
  for (const auto& row : rows) {
    auto root = copymake::Root(row.fen, 5);
    EXPECT_EQ(DoesVacatedLineOpenWhiteBattery(&root->board, Sq(row.vacated)), row.fires) << row.fen << " " << row.vacated;
  }
}

// Along random playouts, the reply's mover made a guard (its from-square the post), in both
// watching modes: a settled verdict is White's mate by exact search, and "no mate" holds.
TEST(UnblockGuardRule, SettledVerdictsAlongPlayoutsAreMates) {
  int settled = 0, doubtful = 0, judged = 0;
  oracle::TMemoOracle oracle;
  for (uint8_t follow : {0, 1}) {
    postable::ForEachPlayoutPosition(follow ? 41u : 37u, 800, [&](TChessboard* p) {
      if (!p->WhiteToMove() || !p->m_pParent || !p->m_pWorkArea) return;
      const TMove last = p->m_LastMove;
      if (last.from >= 64 || last.to >= 64 || last.IsPass() || !IsBlackPiece(p->m_aBoard[last.to])) return;
      TSolverWorkArea* area = p->m_pWorkArea;
      const uint16_t plies = p->m_shPliesLeft;
      const uint32_t heur = p->m_nHeur;
      uint8_t guards[8];
      std::memcpy(guards, p->m_aUnblockGuards, sizeof guards);
      area->m_nUnblockGuardCount = 1;
      area->m_aUnblockGuardSquares[0] = last.from;
      area->m_bUnblockGuardsFollowed = follow;
      std::memset(p->m_aUnblockGuards, NoSquare, sizeof guards);
      p->m_aUnblockGuards[0] = last.to;
      for (uint16_t n : {3, 5}) {
        p->m_shPliesLeft = n;
        p->m_nHeur = SH_DONTLETFIGUREUNBLOCK;
        TMove reply = last;
        const int8_t verdict = SolvePositionDispatcher(p, &reply);
        p->m_nHeur = heur;
        ++judged;
        if (verdict == SolverSettled) {
          ++settled;
          EXPECT_TRUE(oracle.WhiteMates(p, n)) << GetFen(p, false) << " plies " << n << " follow " << int(follow);
        } else if (verdict == SolverNoMate) {
          EXPECT_FALSE(oracle.WhiteMates(p, n)) << GetFen(p, false) << " plies " << n;
        } else if (verdict == SolverDoubtful) {
          ++doubtful;
        }
      }
      p->m_shPliesLeft = plies;
      std::memcpy(p->m_aUnblockGuards, guards, sizeof guards);
      area->m_nUnblockGuardCount = 0;
      area->m_bUnblockGuardsFollowed = 0;
    });
  }
  EXPECT_GT(judged, 1000);
  EXPECT_GT(settled, 3);
  EXPECT_GT(doubtful, 10);
}
