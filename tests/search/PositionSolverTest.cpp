// The position solver's verdicts by rule, the soundness of its mate-impossible rules and of the
// short mate solvers against brute force, and the logging form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterStorage.h"
#include "search/control/ControlSettings.h"
#include "search/predicates/BareKingPromotion.h"
#include "search/predicates/EdgeRuleTests.h"
#include "search/predicates/MateImpossible.h"
#include "search/predicates/SolverSmallTests.h"
#include "search/solvers/PositionSolver.h"
#include "search/solvers/ShortMateSolvers.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

using testboards::Sq;

constexpr int32_t NoReason = 12345;

struct TVerdictRow {
  const char* fen;   // White to move
  int plies;         // remaining plies (odd)
  int rootPlies;     // plies at the root
  uint32_t heur;
  int verdict;
  int32_t reason;    // NoReason: the logging form leaves the field alone
  int8_t cornerLimit = 0;
  uint8_t quickerMateNesting = 0;
};

// A root of the FEN with the given remaining plies and root plies.
searchtest::Root RootOf(const std::string& fen, int plies, int rootPlies, uint32_t heur = 0) {
  searchtest::Root root = searchtest::MakeRoot(fen, (plies + 1) / 2);
  root->board.m_shPliesLeft = static_cast<uint16_t>(plies);
  root->board.m_shPliesAtRoot = static_cast<uint16_t>(rootPlies);
  root->board.m_nHeur = heur;
  return root;
}

// Both forms on the row's position: the same verdict, the nesting byte restored, the position
// unchanged, and the logging form's reason.
void ExpectVerdict(const TVerdictRow& row) {
  auto root = RootOf(row.fen, row.plies, row.rootPlies, row.heur);
  TChessboard* p = &root->board;
  TSolverWorkArea* area = p->m_pWorkArea;
  ASSERT_NE(area, nullptr);
  area->m_nNearCornerLimit = row.cornerLimit;
  area->m_nQuickerMateNesting = row.quickerMateNesting;
  const uint8_t nesting = area->m_nDispatcherNesting;
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), p, sizeof before);
  EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen << " plies " << row.plies;
  EXPECT_EQ(area->m_nDispatcherNesting, nesting) << row.fen;
  EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << row.fen;
  area->m_nDoubtfulReason = NoReason;
  TMove reply{0, 0, 0, 0};
  EXPECT_EQ(SolvePositionDispatcherLogged(p, &reply), row.verdict) << row.fen << " logged";
  EXPECT_EQ(area->m_nDoubtfulReason, row.reason) << row.fen;
  EXPECT_EQ(reply.flags, 0) << row.fen;
  EXPECT_EQ(area->m_nDispatcherNesting, nesting) << row.fen;
}

}  // namespace

TEST(PositionSolver, VerdictsByRule) {
  const std::vector<TVerdictRow> rows = {
      // One ply: mate in one decides, whatever the heuristics; the logging form records the mate.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1, 9, 0, SolverSearch, ReasonMateInOneAtLastPly},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1, 9, 0x4, SolverSearch, ReasonMateInOneAtLastPly},
      {"6k1/5pp1/7p/8/8/8/8/R5K1 w - -", 1, 9, 0, SolverDoubtful, NoReason},
      // Check parry: White mated by a double check even though a piece could take a checker.
      {"7k/8/8/8/8/1n6/PP6/K6r w - -", 5, 9, 0, SolverNoMate, NoReason},
      // Mated by a rook on the rank; no flight and nothing between.
      {"7k/8/8/8/8/8/PP6/K4r2 w - -", 5, 9, 0, SolverNoMate, NoReason},
      // A queen two squares away on the file, a rook can interpose: parried.
      {"7k/8/8/8/8/q7/1R6/K5Q1 w - -", 5, 9, 0, SolverSearch, NoReason},
      // Rule 1: a bare king far from a black king in the centre: d + 2(e - 1) > m.
      {"8/8/8/3k4/8/8/8/K7 w - -", 5, 9, 0, SolverNoMate, ReasonRookOrNothing},
      // The same with the gate closed (no heuristics, five root plies): searched.
      {"8/8/8/3k4/8/8/8/K7 w - -", 5, 5, 0, SolverSearch, NoReason},
      // ... and opened by a heuristic bit (one whose rule passes this reply on).
      {"8/8/8/3k4/8/8/8/K7 w - -", 5, 5, SH_CAPTUREKNIGHT, SolverNoMate, ReasonRookOrNothing},
      // SH_3MOVESTOMATE judges before the global rules: White's king cannot come in time.
      {"8/8/8/3k4/8/8/8/K7 w - -", 5, 5, SH_3MOVESTOMATE, SolverDoubtful, int32_t(SH_3MOVESTOMATE)},
      // A rook and a black king on the edge: e = 0 needs d > m + 2.
      {"7k/8/8/8/8/8/8/K5R1 w - -", 5, 9, 0, SolverNoMate, ReasonRookOrNothing},
      {"7k/8/8/8/8/5K2/8/6R1 w - -", 5, 9, 0, SolverSearch, NoReason},
      // A white pawn on the seventh rank stops rule 1 (rule 2 b needs no pawn within reach).
      {"8/8/8/3k4/8/8/P7/K7 w - -", 5, 9, 0, SolverNoMate, ReasonRookOrNothing},
      {"8/P7/8/3k4/8/8/8/K7 w - -", 5, 9, 0, SolverSearch, NoReason},
      // Rule 2 a1: a lone bishop, black pawns far from the king, no black figure next to it.
      {"k7/8/8/8/8/6p1/8/4K1B1 w - -", 7, 9, 0, SolverNoMate, ReasonLoneMinorNoBlocker},
      // A black pawn next to the king may block a flight: no verdict from a1; the king on the
      // rim with a knight near it.
      {"k7/p7/8/8/8/8/8/4KN2 w - -", 3, 9, 0, SolverSearch, NoReason},
      // Rule 2 b: two bishops, the king at least m from the rim, nothing near it.
      {"8/8/8/3k4/8/8/8/BB2K3 w - -", 3, 9, 0, SolverNoMate, ReasonMinorsKingFarFromEdge},
      // Rule 2 c: two knights, the white king farther than m + 1.
      {"k7/8/8/8/8/8/8/5NNK w - -", 3, 9, 0, SolverNoMate, ReasonTwoKnightsKingFar},
      // Rule 3 a: bishop and knight, the black king too far from the rim and the white king.
      {"8/8/8/3k4/8/8/8/BN5K w - -", 5, 9, 0, SolverNoMate, ReasonMinorsKingFarFromEdge},
      {"8/8/8/3k4/8/8/8/BN5K w - -", 9, 11, 0, SolverNoMate, ReasonBishopKnightKingFar},
      // Queen against queen: the black queen free, the black king loose, the white king far.
      {"8/8/8/3k4/6q1/8/8/Q6K w - -", 9, 11, 0, SolverDoubtful, ReasonQueenAgainstQueen},
      // ... but not with the black queen on a line with its king.
      {"8/8/8/3k4/8/8/3q4/Q6K w - -", 9, 11, 0, SolverSearch, NoReason},
      // SH_KEEPKINGNEARCORNER, larger-coordinate form (limit -2) and sum form (limit 3).
      {"8/8/8/8/3k4/8/8/K6Q w - -", 5, 9, SH_KEEPKINGNEARCORNER, SolverDoubtful, int32_t(SH_KEEPKINGNEARCORNER), -2},
      {"8/8/8/8/8/2Q5/8/1k5K w - -", 5, 9, SH_KEEPKINGNEARCORNER, SolverSearch, NoReason, -2},
      {"8/8/8/8/8/2k5/8/K6Q w - -", 5, 9, SH_KEEPKINGNEARCORNER, SolverDoubtful, int32_t(SH_KEEPKINGNEARCORNER), 3},
      {"8/8/8/8/8/8/2k5/K6Q w - -", 5, 9, SH_KEEPKINGNEARCORNER, SolverSearch, NoReason, 3},
      // ... but a mate in one (Ra8) excuses a king beyond the limit (g8 against limit 0).
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 5, 9, SH_KEEPKINGNEARCORNER, SolverSearch, NoReason, 0},
      // SH_AREKINGSNEAR: kings exactly m + 1 apart are near enough; one square more and a
      // black king with a flight is doubtful.
      {"8/8/8/8/k7/8/8/1R2K3 w - -", 5, 9, SH_AREKINGSNEAR, SolverSearch, NoReason},
      {"8/8/8/8/k7/8/8/1R3K2 w - -", 5, 9, SH_AREKINGSNEAR, SolverDoubtful, int32_t(SH_AREKINGSNEAR)},
      // A cornered king without flights: settled by a mate in one (Nc7), else doubtful.
      {"kn6/pp6/8/3N4/8/8/8/7K w - -", 5, 9, SH_AREKINGSNEAR, SolverSettled, NoReason},
      {"kn6/pp6/8/8/3N4/8/8/7K w - -", 5, 9, SH_AREKINGSNEAR, SolverDoubtful, int32_t(SH_AREKINGSNEAR)},
      // Queen against a lone rook next to the cornered king: no verdict.
      {"kr6/8/8/8/8/8/8/2Q4K w - -", 5, 9, SH_AREKINGSNEAR, SolverSearch, NoReason},
      // ... the rook away from the king on the edge: doubtful without a mate in one.
      {"1k6/8/8/8/8/8/r7/2Q4K w - -", 5, 9, SH_AREKINGSNEAR, SolverDoubtful, int32_t(SH_AREKINGSNEAR)},
      // The lone queen's 7th-rank pawn takes on f8 and queens safely: no verdict.
      {"5n2/k5P1/8/8/8/8/8/1Q5K w - -", 5, 9, SH_AREKINGSNEAR, SolverSearch, NoReason},
      // A queen and a second figure: the rule does not judge.
      {"k7/8/8/8/8/8/8/1Q4RK w - -", 5, 9, SH_AREKINGSNEAR, SolverSearch, NoReason},
      // Two rooks and a pawn that queens in time against the bare king: no verdict.
      {"k7/8/8/8/8/P7/8/1R4RK w - -", 11, 13, SH_AREKINGSNEAR, SolverSearch, NoReason},
      {"k7/8/8/8/8/P7/8/1R4RK w - -", 7, 13, SH_AREKINGSNEAR, SolverDoubtful, int32_t(SH_AREKINGSNEAR)},
      // SH_CAPTUREKNIGHT: a knight far from its king and the white king, off the lone rook's
      // lines: doubtful; on the rook's file, or with the king in the corner: passed.
      {"K7/8/8/3n4/8/8/1R6/6k1 w - -", 5, 9, SH_CAPTUREKNIGHT, SolverDoubtful, int32_t(SH_CAPTUREKNIGHT)},
      {"K7/8/8/3n4/8/8/3R4/6k1 w - -", 5, 9, SH_CAPTUREKNIGHT, SolverSearch, NoReason},
      {"K7/8/8/3n4/8/8/1R6/7k w - -", 5, 9, SH_CAPTUREKNIGHT, SolverSearch, NoReason},
      // SH_SEASNAKE inside a quicker-mate run: searched, the global rules not asked.
      {"8/8/8/3k4/8/8/8/K7 w - -", 5, 9, SH_SEASNAKE, SolverSearch, NoReason, 0, 1},
      {"8/8/8/3k4/8/8/8/K7 w - -", 5, 9, SH_SEASNAKE, SolverNoMate, ReasonRookOrNothing, 0, 0},
  };
  for (const TVerdictRow& row : rows) ExpectVerdict(row);
}

TEST(PositionSolver, ReplyLineVerdictsAndNullRecord) {
  // A black reply played below a root: the verdict reads the position after it; the record
  // passed or null makes no difference.
  auto root = copymake::Root("8/8/8/8/3k4/8/8/K7 b - - 0 1", 10);
  root->board.m_nHeur = 0;
  root->board.m_nPass = 1;
  TChessboard* p = searchtest::PlayLine(&root->board, {"d4d5"}, false);
  ASSERT_EQ(p->m_shPliesLeft, 9);
  TMove reply = copymake::Move("d4d5");
  EXPECT_EQ(SolvePositionDispatcher(p, &reply), SolverNoMate);
  EXPECT_EQ(SolvePositionDispatcher(p, nullptr), SolverNoMate);
  EXPECT_EQ(reply.flags, 0);
}

TEST(PositionSolver, OneColourPlayPromotedMover) {
  // In one-colour play a reply by a freshly promoted black piece is doubtful without a mate in one.
  for (uint8_t mode : {0, 1}) {
    auto root = copymake::Root("k7/8/8/8/8/8/6p1/K3R3 b - - 0 1", 10);
    root->board.m_nHeur = SH_ONECOLORPLAYPOSSIBLE;
    root->board.m_nOneColourPlay = mode;
    TChessboard* p = searchtest::PlayLine(&root->board, {"g2g1n"}, false);
    const int8_t expected = mode ? SolverDoubtful : SolverSearch;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), expected) << int(mode);
    p->m_pWorkArea->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), expected) << int(mode);
    EXPECT_EQ(p->m_pWorkArea->m_nDoubtfulReason, mode ? int32_t(SH_ONECOLORPLAYPOSSIBLE) : NoReason);
  }
}

TEST(PositionSolver, KeyLineAndKeyDiagonalReplies) {
  // Key file a, key diagonal a1-h8: a rook (or queen) moving along the file and a bishop (or
  // queen) moving along the diagonal are doubtful; leaving the line is not.
  struct TRow {
    const char* fen;
    const char* reply;
    uint32_t heur;
    int8_t verdict;
  };
  const TRow rows[] = {
      {"4k3/r7/8/8/8/8/1b6/6QK b - - 0 1", "a7a5", SH_KEYLINE, SolverDoubtful},
      {"4k3/r7/8/8/8/8/1b6/6QK b - - 0 1", "a7b7", SH_KEYLINE, SolverSearch},
      {"4k3/r7/8/8/8/8/1b6/6QK b - - 0 1", "a7a5", SH_KEYDIAGONAL, SolverSearch},
      {"4k3/r7/8/8/8/8/1b6/6QK b - - 0 1", "b2d4", SH_KEYDIAGONAL, SolverDoubtful},
      {"4k3/r7/8/8/8/8/1b6/6QK b - - 0 1", "b2c1", SH_KEYDIAGONAL, SolverSearch},
      {"4k3/r7/8/8/8/8/1b6/6QK b - - 0 1", "b2d4", SH_KEYLINE, SolverSearch},
      {"4k3/8/8/8/8/8/q7/6QK b - - 0 1", "a2a4", SH_KEYLINE, SolverDoubtful},
      {"4k3/8/8/8/8/8/1q6/7K b - - 0 1", "b2e5", SH_KEYDIAGONAL, SolverDoubtful},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 10);
    root->problem.m_nKeyLineFile = 0;
    root->problem.m_nKeyDiagonalFrom = 0;
    root->problem.m_nKeyDiagonalTo = 63;
    root->board.m_nHeur = row.heur;
    TChessboard* p = searchtest::PlayLine(&root->board, {row.reply}, false);
    p->m_pWorkArea->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen << " " << row.reply;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), row.verdict) << row.reply;
    EXPECT_EQ(p->m_pWorkArea->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(row.heur) : NoReason);
  }
}

TEST(PositionSolver, RepeatedQueenCheckReplies) {
  // The black queen checks from d5, the king steps aside and the queen checks again from d4;
  // a check repeated from a neighbouring edge square, one White wins the queen for, or one
  // whose first check came from another piece is let through.
  struct TRow {
    const char* fen;
    std::initializer_list<const char*> line;
    int8_t verdict;
  };
  const TRow rows[] = {
      {"k2q4/8/8/8/8/8/P7/1R5K b - - 0 1", {"d8d5", "h1g1", "d5d4"}, SolverDoubtful},
      {"k2q4/8/8/8/8/8/P7/7K b - - 0 1", {"d8d5", "h1g1", "d5d4"}, SolverDoubtful},
      {"k2q4/8/8/8/1R6/8/P7/7K b - - 0 1", {"d8d5", "h1g1", "d5d4"}, SolverSearch},
      {"k7/8/8/8/8/8/7K/q7 b - - 0 1", {"a1h8", "h2g3", "h8g8"}, SolverSearch},
      {"k2r4/8/8/8/8/8/P3q3/7K b - - 0 1", {"d8h8", "h1g1", "e2e3"}, SolverSearch},
      // One white queen attacks the defended queen: no gain, still doubtful.
      {"k5q1/3r4/8/8/2Q5/8/P7/7K b - - 0 1", {"g8d5", "h1g1", "d5d4"}, SolverDoubtful},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 10);
    root->board.m_nHeur = SH_DONTLETBLACKQUEENCHECKTWICE;
    TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
    ASSERT_NE(p->m_nWhiteCheck, NoSquare) << row.fen;
    TSolverWorkArea* area = p->m_pWorkArea;
    const uint8_t nesting = area->m_nDispatcherNesting;
    area->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), row.verdict) << row.fen;
    EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(SH_DONTLETBLACKQUEENCHECKTWICE) : NoReason)
        << row.fen;
    EXPECT_EQ(area->m_nDispatcherNesting, nesting);
  }
}

TEST(PositionSolver, KingsNearIgnoresRepliesAfterAPromotion) {
  // White's previous move promoted: the kings-near rule does not judge the reply.
  auto root = copymake::Root("k7/6P1/8/8/8/8/1p6/7K w - - 0 1", 11);
  root->board.m_nHeur = SH_AREKINGSNEAR;
  TChessboard* p = searchtest::PlayLine(&root->board, {"g7g8q", "a8a7"}, false);
  EXPECT_EQ(SolvePositionDispatcher(p, nullptr), SolverSearch);
  TChessboard* q = searchtest::PlayLine(&root->board, {"h1h2", "a8a7"}, false);
  EXPECT_EQ(SolvePositionDispatcher(q, nullptr), SolverDoubtful);
}

TEST(KingsNearPredicates, BareKingPromotionsAndSafeQueening) {
  struct TRow {
    const char* fen;
    int plies;
    bool againstBareKing, byPromotion;
  };
  const TRow rows[] = {
      // Two rooks and a pawn on a2 against a bare king: six moves to queen.
      {"8/8/8/8/8/k7/P7/RR5K w - -", 11, true, true},
      {"8/8/8/8/8/k7/P7/RR5K w - -", 9, false, false},
      // One figure only.
      {"8/8/8/8/8/k7/P7/R6K w - -", 11, false, false},
      // One black unit that a rook takes first (the pawn then queens in five moves).
      {"8/8/8/8/k7/P7/4n3/R3R2K w - -", 11, false, true},
      // ... not when no white man takes it.
      {"8/8/8/8/k7/P7/3n4/R3R2K w - -", 11, false, false},
      // Two black units: never.
      {"8/8/8/8/k7/P7/p3n3/R3R2K w - -", 11, false, false},
  };
  for (const TRow& row : rows) {
    auto root = RootOf(row.fen, row.plies, 13);
    TChessboard* p = &root->board;
    EXPECT_EQ(postable::Unchanged(p, "bare", [&] { return CanWhitePawnPromoteAgainstBareKing(p); }), row.againstBareKing)
        << row.fen;
    EXPECT_EQ(postable::Unchanged(p, "win", [&] { return CanWhiteWinBareKingByPromotion(p); }), row.byPromotion)
        << row.fen;
  }
  struct TQueening {
    const char* fen;
    bool safe;
  };
  const TQueening queening[] = {
      // The capture on f8 with nothing to retake.
      {"5n2/k5P1/8/8/8/8/8/1Q5K w - -", true},
      // The black king retakes on f8 and no second pawn defends it.
      {"5nk1/6P1/8/8/8/8/8/1Q5K w - -", false},
      // A second pawn on e7 defends f8 and only the king attacks it.
      {"5nk1/4P1P1/8/8/8/8/8/1Q5K w - -", true},
      // The pawn is pinned along the 7th rank.
      {"5n2/r5PK/k7/8/8/8/8/1Q6 w - -", false},
      // In check from a rook on f8: the pawn takes it and the new queen is safe.
      {"k4r1K/6P1/8/8/8/8/8/1Q6 w - -", true},
      // The push uncovers the rook on h7 onto the black king on a7.
      {"8/k5PR/8/8/8/8/8/1Q5K w - -", true},
  };
  for (const TQueening& row : queening) {
    auto root = RootOf(row.fen, 5, 9);
    TChessboard* p = &root->board;
    EXPECT_EQ(postable::Unchanged(p, "queening", [&] { return HasSafeSeventhRankQueenPromotion(p); }), row.safe)
        << row.fen;
  }
}

TEST(PositionSolver, LostFigureReplies) {
  // Black's reply takes a white unit: settled when White mates at once, let through after an
  // exchange or below the losses counted, marked where White keeps a strong attack on a king
  // without flights, doubtful otherwise.
  struct TRow {
    const char* fen;
    std::initializer_list<const char*> line;
    int plies;        // at the root
    uint8_t option;   // 0 figures, 1 pawns too, 2 pawns from the 6th rank
    uint16_t flags2;  // extra m_shFlags2 bits of the judged position
    int8_t verdict;
    bool marked;
  };
  const TRow rows[] = {
      // ...Rxa1: Re8 mates.
      {"6k1/5ppp/8/8/8/7K/r7/R3R3 b - - 0 1", {"a2a1"}, 6, 0, 0, SolverSettled, false},
      // ...axb2 leaves Black no figure: the probe finds Rd7 and Re8 mate.
      {"7k/8/8/8/8/p6K/1N6/3RR3 b - - 0 1", {"a3b2"}, 6, 0, 0, SolverSettled, false},
      // A reply that takes nothing: no verdict. ...Bxe1 against a king boxed in by its own men:
      // marked; with a flight: doubtful.
      {"6rk/6pp/8/8/8/2b5/8/R6K b - - 0 1", {"c3e1"}, 6, 0, 0, SolverSearch, false},
      {"6rk/6pp/8/8/8/2b5/8/R3Q2K b - - 0 1", {"c3e1"}, 6, 0, 0, SolverSearch, true},
      {"6rk/7p/8/8/8/2b5/8/R3Q2K b - - 0 1", {"c3e1"}, 6, 0, 0, SolverDoubtful, false},
      // A pawn taken: nothing with the option off; with "before promotion" only from the 6th rank.
      {"k7/8/8/8/8/8/Pr6/R3Q2K b - - 0 1", {"b2a2"}, 6, 0, 0, SolverSearch, false},
      {"k7/8/8/8/8/8/Pr6/R3Q2K b - - 0 1", {"b2a2"}, 6, 2, 0, SolverSearch, false},
      {"k7/8/8/Pr6/8/8/8/R6K b - - 0 1", {"b5a5"}, 6, 2, 0, SolverSearch, false},
      {"k7/8/Pr6/8/8/8/8/R6K b - - 0 1", {"b6a6"}, 6, 2, 0, SolverDoubtful, false},
      // The white rook had just taken the knight on a7: the king's recapture is an exchange.
      {"1k6/n7/8/8/8/8/8/R3Q2K w - - 0 1", {"a1a7", "b8a7"}, 7, 0, 0, SolverSearch, false},
      // A figure lost earlier on the line: doubtful while the black king has a flight.
      {"k7/8/8/8/8/8/8/1R2Q2K b - - 0 1", {"a8a7"}, 6, 0, PF2_FigureLostToBlack, SolverDoubtful, false},
      {"6rk/6pp/8/8/p7/8/8/R3Q2K b - - 0 1", {"a4a3"}, 6, 0, PF2_FigureLostToBlack, SolverSearch, false},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, row.plies);
    root->board.m_nHeur = SH_DONTLOSEANYFIGURES;
    const uint8_t* n = root->board.m_aCounts;
    root->problem.m_aStartMaterial[2] =
        static_cast<uint8_t>(1 + n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights]);
    TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
    ASSERT_TRUE(p->WhiteToMove()) << row.fen;
    p->m_shFlags2 |= row.flags2;
    TSolverWorkArea* area = p->m_pWorkArea;
    area->m_nDontLosePawns = row.option;
    // The edge probes switch the lenient edge heuristic on for their search only.
    area->m_bEdgeStrict = 1;
    area->m_bEdgeInclCorner = 0;
    const uint8_t nesting = area->m_nDispatcherNesting;
    const uint32_t heur = p->m_nHeur, params = p->m_nHeurParams;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen;
    area->m_nDoubtfulReason = NoReason;
    TMove reply = p->m_LastMove;
    reply.flags = 0;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, &reply), row.verdict) << row.fen;
    EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(SH_DONTLOSEANYFIGURES) : NoReason)
        << row.fen;
    EXPECT_EQ((reply.flags & MoveMarkLowScore) != 0, row.marked) << row.fen;
    EXPECT_EQ(area->m_nDispatcherNesting, nesting);
    EXPECT_EQ(p->m_nHeur, heur);
    EXPECT_EQ(p->m_nHeurParams, params);
    EXPECT_EQ(area->m_bEdgeStrict, 1);
    EXPECT_EQ(area->m_bEdgeInclCorner, 0);
  }
}

// The lenient edge rules (SH_KEEPKINGONTHEEDGE, SH_KEEPKINGWITHINEXTEDGE): verdicts, the
// allowance mark and its return deadline, with and without a move record.
TEST(PositionSolver, LenientEdgeRules) {
  struct TRow {
    uint32_t heur;
    const char* fen;
    int plies;
    uint8_t inclCorner, strict;
    uint16_t allowance;     // D in moves, with a gain option of 2
    uint16_t deadline;      // a running allowance's return plies (0 none)
    int8_t verdict;
    bool marked;
    uint16_t deadlineAfter;
  };
  const TRow rows[] = {
      // On the rim: not judged.
      {SH_KEEPKINGONTHEEDGE, "k7/8/8/8/8/8/8/1R2Q2K w - -", 5, 0, 0, 0, 0, SolverSearch, false, 0},
      // Off the rim with two heavy pieces: doubtful; not with the strict option (its own rule).
      {SH_KEEPKINGONTHEEDGE, "8/8/8/3k4/8/8/8/1R2Q2K w - -", 5, 0, 0, 0, 0, SolverDoubtful, false, 0},
      {SH_KEEPKINGONTHEEDGE, "8/8/8/3k4/8/8/8/1R2Q2K w - -", 5, 0, 1, 0, 0, SolverSearch, false, 0},
      // b7 without a queen: a violation unless "incl.corner".
      {SH_KEEPKINGONTHEEDGE, "8/1k6/8/8/8/8/8/R5RK w - -", 5, 0, 0, 0, 0, SolverDoubtful, false, 0},
      {SH_KEEPKINGONTHEEDGE, "8/1k6/8/8/8/8/8/R5RK w - -", 5, 1, 0, 0, 0, SolverSearch, false, 0},
      // b2 with queen and rook: Qd2 mates, settled.
      {SH_KEEPKINGONTHEEDGE, "3Q4/8/8/8/1K6/8/1k6/7R w - -", 5, 0, 0, 0, 0, SolverSettled, false, 0},
      // An allowance of two moves at 9 plies: the reply is marked and must be back by 5 plies.
      {SH_KEEPKINGONTHEEDGE, "8/8/8/3k4/8/8/8/1R2Q2K w - -", 9, 0, 0, 2, 0, SolverSearch, true, 5},
      // A running allowance: doubtful below its deadline, passed at it.
      {SH_KEEPKINGONTHEEDGE, "8/8/8/3k4/8/8/8/1R2Q2K w - -", 3, 0, 0, 0, 5, SolverDoubtful, false, 5},
      {SH_KEEPKINGONTHEEDGE, "8/8/8/3k4/8/8/8/1R2Q2K w - -", 5, 0, 0, 0, 5, SolverSearch, false, 5},
      // Within the second ring: not judged.
      {SH_KEEPKINGWITHINEXTEDGE, "8/8/8/8/8/8/1k6/R3Q2K w - -", 5, 0, 0, 0, 0, SolverSearch, false, 0},
      // d4 with escapes two steps away, no mate found: doubtful; with an allowance of one move
      // the reply is marked and must be back by 3 plies.
      {SH_KEEPKINGWITHINEXTEDGE, "8/8/8/8/3k4/8/r7/4Q1RK w - -", 5, 0, 0, 0, 0, SolverDoubtful, false, 0},
      {SH_KEEPKINGWITHINEXTEDGE, "8/8/8/8/3k4/8/r7/4Q1RK w - -", 5, 0, 0, 1, 0, SolverSearch, true, 3},
      // c6 passes with "incl.corner".
      {SH_KEEPKINGWITHINEXTEDGE, "8/8/2k5/8/8/8/r7/4Q1RK w - -", 5, 0, 0, 0, 0, SolverDoubtful, false, 0},
      {SH_KEEPKINGWITHINEXTEDGE, "8/8/2k5/8/8/8/r7/4Q1RK w - -", 5, 1, 0, 0, 0, SolverSearch, false, 0},
      // Qa6 mates the king on d6: settled.
      {SH_KEEPKINGWITHINEXTEDGE, "8/7R/3k4/8/3K4/8/8/Q7 w - -", 5, 0, 0, 0, 0, SolverSettled, false, 0},
  };
  for (const TRow& row : rows) {
    for (bool withRecord : {false, true}) {
      auto root = RootOf(row.fen, row.plies, 11, row.heur);
      TChessboard* p = &root->board;
      TSolverWorkArea* area = p->m_pWorkArea;
      area->m_bEdgeInclCorner = row.inclCorner;
      area->m_bEdgeStrict = row.strict;
      area->m_shEdgeRelaxMoves = row.allowance;
      area->m_nRelaxOnCaptures = row.allowance ? 2 : 0;
      area->m_shEdgeRelaxPly = row.deadline;
      if (row.deadline) p->m_shFlags2 |= PF2_EdgeCheckDeferred;
      area->m_nDoubtfulReason = NoReason;
      const uint8_t nesting = area->m_nDispatcherNesting;
      TMove reply{0, 0, 0, 0};
      const int8_t verdict =
          withRecord ? SolvePositionDispatcherLogged(p, &reply) : SolvePositionDispatcher(p, nullptr);
      EXPECT_EQ(verdict, row.verdict) << row.fen << " plies " << row.plies;
      EXPECT_EQ(area->m_nDispatcherNesting, nesting);
      if (!withRecord) {
        EXPECT_EQ(area->m_shEdgeRelaxPly, row.deadline) << row.fen;
        continue;
      }
      EXPECT_EQ((reply.flags & MoveMarkSolverLimit) != 0, row.marked) << row.fen;
      EXPECT_EQ(area->m_shEdgeRelaxPly, row.deadlineAfter) << row.fen;
      EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(row.heur) : NoReason)
          << row.fen;
    }
  }
}

TEST(EdgeRulePredicates, BearingPiecesConfinementAndPromotedPieces) {
  // Queen on d4 next to the zone of a king on f6, rook on a5 whose rank reaches e5, bishop on
  // b1 whose diagonal reaches f5, knight on h3; a rook on a1 and a bishop on h1 do not.
  const TChessboard b = testboards::Board("8/8/5k2/R7/3Q4/7N/6p1/RB5B", true);
  EXPECT_TRUE(DoesPieceBearOnBlackKingZone(&b, Sq("d4")));
  EXPECT_TRUE(DoesPieceBearOnBlackKingZone(&b, Sq("a5")));
  EXPECT_TRUE(DoesPieceBearOnBlackKingZone(&b, Sq("b1")));
  EXPECT_TRUE(DoesPieceBearOnBlackKingZone(&b, Sq("h3")));
  EXPECT_FALSE(DoesPieceBearOnBlackKingZone(&b, Sq("a1")));
  EXPECT_FALSE(DoesPieceBearOnBlackKingZone(&b, Sq("h1")));
  EXPECT_EQ(CountWhiteHeavyPiecesBearingOnBlackKing(&b), 2);
  EXPECT_EQ(CountWhiteMinorsBearingOnBlackKing(&b), 2);
  // A bare king on b2: Qc4 covers b3, c3 and c2; the rook alone cannot.
  {
    auto root = RootOf("8/8/8/8/6Q1/8/1k6/6RK w - -", 7, 9);
    EXPECT_TRUE(postable::Unchanged(&root->board, "confine", [&] { return CanWhiteConfineBlackKingToEdge(&root->board); }));
    auto open = RootOf("8/8/8/8/8/8/1k6/6RK w - -", 7, 9);
    EXPECT_FALSE(postable::Unchanged(&open->board, "confine", [&] { return CanWhiteConfineBlackKingToEdge(&open->board); }));
  }
  // Two-step escapes: a lone king on d4 has all sixteen; one boxed in by its own men none.
  {
    auto free = RootOf("8/8/8/8/3k4/8/8/7K w - -", 5, 9);
    EXPECT_EQ(postable::Unchanged(&free->board, "escapes", [&] { return CountBlackKingTwoStepEscapes(&free->board); }), 16);
    auto boxed = RootOf("6rk/6pp/8/8/8/8/8/7K w - -", 5, 9);
    EXPECT_EQ(postable::Unchanged(&boxed->board, "escapes", [&] { return CountBlackKingTwoStepEscapes(&boxed->board); }), 0);
  }
  // The lone queen wins a loose rook, forks king and rook, but not a defended rook.
  {
    struct TWin {
      const char* fen;
      const char* target;
      bool wins;
    };
    const TWin wins[] = {{"k7/8/8/8/8/8/r7/Q6K w - -", "a2", true},
                         {"k7/8/8/8/4r3/8/8/3Q3K w - -", "e4", true},
                         {"k7/8/8/8/8/2n5/r7/Q6K w - -", "a2", false},
                         {"k7/8/8/8/4r3/8/8/3QQ2K w - -", "e4", false}};
    for (const TWin& row : wins) {
      auto root = RootOf(row.fen, 5, 9);
      TChessboard* p = &root->board;
      const int t = Sq(row.target);
      EXPECT_EQ(postable::Unchanged(p, "queen", [&] { return CanWhiteQueenWinBlackPiece(p, FileOf(t), RankOf(t)); }), row.wins)
          << row.fen;
    }
  }
  // One black piece: not "just promoted" unless Black's last move promoted it.
  auto root = copymake::Root("k7/8/8/8/8/8/6p1/K3R3 b - - 0 1", 10);
  EXPECT_FALSE(HasBlackFigureNotJustPromoted(searchtest::PlayLine(&root->board, {"g2g1n"}, false)));
  auto other = copymake::Root("k7/8/8/8/8/8/6n1/K3R3 b - - 0 1", 10);
  EXPECT_TRUE(HasBlackFigureNotJustPromoted(searchtest::PlayLine(&other->board, {"g2e3"}, false)));
}

TEST(PositionSolver, PieceHeuristicReplies) {
  // The knight crossing to the other wing (wing variant), the main-diagonal bishop and the
  // swept-rook bishop test, each on a line played from a root.
  struct TRow {
    const char* fen;
    std::initializer_list<const char*> line;
    uint32_t heur;
    int8_t verdict;
    int32_t reason = 0;  // 0: the row's heuristic
  };
  const TRow rows[] = {
      // The knight crosses from d4 to f5 where White cannot take it; the rook on f1 can.
      {"k7/8/8/8/3n4/8/8/1R5K b - - 0 1", {"d4f5"}, SH_CAPTUREKNIGHT, SolverDoubtful},
      {"k7/8/8/8/3n4/8/8/5R1K b - - 0 1", {"d4f5"}, SH_CAPTUREKNIGHT, SolverSearch},
      {"k7/8/8/8/3n4/8/8/1R5K b - - 0 1", {"d4b5"}, SH_CAPTUREKNIGHT, SolverSearch},
      // The bishop on c3 holds the king's diagonal: a pawn move passes; the bishop taken is
      // doubtful; a king move is judged first by the strict edge rule the heuristic goes with.
      {"7k/p5p1/8/1n6/8/2B5/8/R6K b - - 0 1", {"a7a6"}, SH_DONTLEAVEMAINDIAGONAL, SolverSearch},
      {"7k/p5p1/8/1n6/8/2B5/8/R6K b - - 0 1", {"h8h7"}, SH_DONTLEAVEMAINDIAGONAL, SolverDoubtful,
       int32_t(SH_KEEPKINGONTHEEDGE)},
      {"7k/p5p1/8/1n6/8/2B5/8/R6K b - - 0 1", {"b5c3"}, SH_DONTLEAVEMAINDIAGONAL, SolverDoubtful},
      // A bishop of the other colour than its king's square: along its root diagonal it passes,
      // off it and out of White's reach it is doubtful.
      {"k6K/8/8/8/8/8/1R6/2b5 b - - 0 1", {"c1e3"}, SH_SWEEPINGWHITEROOK, SolverSearch},
      {"k6K/8/8/8/8/8/1R6/2b5 b - - 0 1", {"c1e3", "b2b3", "e3g1"}, SH_SWEEPINGWHITEROOK, SolverDoubtful},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 10);
    root->board.m_nHeur = row.heur | (row.heur == SH_DONTLEAVEMAINDIAGONAL ? SH_KEEPKINGONTHEEDGE : 0);
    TSolverWorkArea* area = root->board.m_pWorkArea;
    area->m_bCaptureKnightOption = 1;
    area->m_bEdgeStrict = 1;
    area->m_nMainDiagonalBlackPiece = static_cast<uint8_t>(Sq("c3"));
    TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
    area->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen << " " << *row.line.begin();
    EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), row.verdict) << row.fen;
    const int32_t reason = row.reason ? row.reason : int32_t(row.heur);
    EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? reason : NoReason) << row.fen;
  }
}

TEST(PositionSolver, StrictEdgeKingMoves) {
  // "STRICT": a king move is excused by White's capture of a black figure just before, or by
  // leaving a promotion square White can guard; else a mate in one settles it and the probes
  // decide.
  struct TRow {
    const char* fen;
    std::initializer_list<const char*> line;
    int8_t verdict;
  };
  const TRow rows[] = {
      {"k7/8/8/8/8/8/n7/R3Q2K w - - 0 1", {"a1a2", "a8b7"}, SolverSearch},
      {"k7/8/8/8/8/8/8/1R5K w - - 0 1", {"h1g1", "a8a7"}, SolverDoubtful},
      {"3k4/3P4/8/8/8/8/8/1R5K w - - 0 1", {"h1g1", "d8c7"}, SolverSearch},
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", {"h1h2", "a8b8"}, SolverSettled},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 11);
    root->board.m_nHeur = SH_KEEPKINGONTHEEDGE;
    TSolverWorkArea* area = root->board.m_pWorkArea;
    area->m_bEdgeStrict = 1;
    TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
    area->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), row.verdict) << row.fen;
    EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(SH_KEEPKINGONTHEEDGE) : NoReason);
  }
}

TEST(PositionSolver, StrictExtendedEdgeReplies) {
  // "strict" SH_KEEPKINGWITHINEXTEDGE: steps onto the rim and moves from the root square pass;
  // a step to c3 off both is judged by the probes (no mate: doubtful); so is a pawn move while
  // the king stands there.
  struct TRow {
    std::initializer_list<const char*> line;
    int8_t verdict;
  };
  const TRow rows[] = {
      {{"b3a3"}, SolverSearch},
      {{"b3b2"}, SolverSearch},
      {{"b3b2", "h1g1", "b2c3"}, SolverDoubtful},
      {{"b3b2", "h1g1", "b2c3", "g1h1", "a7a6"}, SolverDoubtful},
      {{"b3b2", "h1g1", "b2b1"}, SolverSearch},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root("8/p7/8/8/7Q/1k6/8/7K b - - 0 1", 10);
    root->board.m_nHeur = SH_KEEPKINGWITHINEXTEDGE;
    TSolverWorkArea* area = root->board.m_pWorkArea;
    area->m_bExtEdgeStrict = 1;
    TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
    area->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << *(row.line.end() - 1);
    EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), row.verdict);
    EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(SH_KEEPKINGWITHINEXTEDGE) : NoReason);
  }
}

TEST(PositionSolver, PromotedFigureMoves) {
  // A knight born on g1 moves on: to an unattacked square doubtful (no mate in one), onto a
  // square White attacks let through (marked in the strict form); a knight that stood there
  // from the start is not judged.
  struct TRow {
    const char* fen;
    std::initializer_list<const char*> line;
    uint8_t strict;
    int8_t verdict;
    bool marked;
  };
  const TRow rows[] = {
      {"k7/8/8/8/8/8/6pQ/K3R3 b - - 0 1", {"g2g1n", "a1b1", "g1f3"}, 0, SolverDoubtful, false},
      {"k7/8/8/8/8/8/6pQ/K3R3 b - - 0 1", {"g2g1n", "a1b1", "g1e2"}, 0, SolverSearch, false},
      {"k7/8/8/8/8/8/6pQ/K3R3 b - - 0 1", {"g2g1n", "a1b1", "g1e2"}, 1, SolverSearch, true},
      {"k7/8/8/8/8/8/7Q/K3R1n1 b - - 0 1", {"g1h3", "a1b1", "h3f2"}, 0, SolverSearch, false},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root(row.fen, 10);
    root->board.m_nHeur = SH_DONTLETPROMOTEDFIGUREMOVE;
    TSolverWorkArea* area = root->board.m_pWorkArea;
    area->m_bPromotedStrict = row.strict;
    TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
    area->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen;
    TMove reply = p->m_LastMove;
    reply.flags = 0;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, &reply), row.verdict) << row.fen;
    EXPECT_EQ((reply.flags & MoveMarkLowScore) != 0, row.marked) << row.fen;
    EXPECT_EQ(area->m_nDoubtfulReason, row.verdict == SolverDoubtful ? int32_t(SH_DONTLETPROMOTEDFIGUREMOVE) : NoReason);
  }
  // The line followed back: the knight on f3 came from g1, where a pawn promoted.
  auto root = copymake::Root("k7/8/8/8/8/8/6pQ/K3R3 b - - 0 1", 10);
  TChessboard* p = searchtest::PlayLine(&root->board, {"g2g1n", "a1b1", "g1f3", "b1a1", "a8a7"}, false);
  EXPECT_TRUE(IsBlackFigureFromPromotion(p, static_cast<uint8_t>(Sq("f3"))));
  EXPECT_FALSE(IsBlackFigureFromPromotion(p, static_cast<uint8_t>(Sq("a7"))));
}

TEST(KingsNearPredicates, ForcingPromotions) {
  struct TRow {
    const char* fen;
    bool forcing;
  };
  const TRow rows[] = {
      // No pawn on the 7th rank.
      {"k7/8/P7/8/8/8/8/1Q5K w - -", false},
      // g8=Q uncovers the rook on h7 onto the king on a7.
      {"8/k5PR/8/8/8/8/8/7K w - -", true},
      // gxf8=Q+ with the knight taken.
      {"k4n2/6P1/8/8/8/8/8/7K w - -", true},
      // Safe promotions that neither check nor threaten mate.
      {"5n2/6P1/8/8/7k/8/8/K7 w - -", false},
      // In check from elsewhere: the pawn is not asked.
      {"k4n2/6P1/8/8/8/8/8/q6K w - -", false},
  };
  for (const TRow& row : rows) {
    auto root = RootOf(row.fen, 5, 9);
    TChessboard* p = &root->board;
    EXPECT_EQ(postable::Unchanged(p, "forcing", [&] { return HasForcingWhitePromotion(p); }), row.forcing) << row.fen;
  }
}

TEST(PositionSolver, SeaSnakeQueenReplies) {
  // A black queen moving to a square White does not attack: settled when White mates in one
  // (Ra8 after ...Qh5), doubtful when not (...Qd8 guards the back rank); a queen moving where
  // White attacks it is searched.
  struct TRow {
    const char* reply;
    int8_t mateMoves;
    int8_t verdict;
    int32_t reason;
  };
  const TRow rows[] = {
      {"d5h5", 0, SolverSettled, NoReason},
      {"d5d8", 0, SolverDoubtful, int32_t(SH_SEASNAKE)},
      {"d5d8", 2, SolverDoubtful, int32_t(SH_SEASNAKE)},
      {"d5a5", 0, SolverSearch, NoReason},
  };
  for (const TRow& row : rows) {
    auto root = copymake::Root("6k1/5ppp/8/3q4/8/8/8/R5K1 b - - 0 1", 10);
    root->board.m_nHeur = SH_SEASNAKE;
    TChessboard* p = searchtest::PlayLine(&root->board, {row.reply}, false);
    p->m_pWorkArea->m_nSeaSnakeMoves = row.mateMoves;
    p->m_pWorkArea->m_nDoubtfulReason = NoReason;
    EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.reply;
    EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), row.verdict) << row.reply;
    EXPECT_EQ(p->m_pWorkArea->m_nDoubtfulReason, row.reason) << row.reply;
  }
}

TEST(PositionSolver, CustomLoggingLeavesTheReasonAlone) {
  auto root = RootOf("8/8/8/3k4/8/8/8/K7 w - -", 5, 9);
  TSolverWorkArea* area = root->board.m_pWorkArea;
  area->m_nDoubtfulReason = NoReason;
  g_bCustomLogging = true;
  const int8_t logged = SolvePositionDispatcherLogged(&root->board, nullptr);
  g_bCustomLogging = false;
  EXPECT_EQ(logged, SolverNoMate);
  EXPECT_EQ(area->m_nDoubtfulReason, NoReason);
}

TEST(MateImpossiblePredicates, UnitsNearTheKingBoxesAndTrappedQueens) {
  const TChessboard cornered = testboards::Board("8/8/8/8/8/2p5/2n5/k6K", true);
  EXPECT_EQ(CountBlackFiguresNextToBlackKing(&cornered), 0);
  EXPECT_EQ(CountBlackUnitsNextToBlackKing(&cornered), 0);
  const TChessboard near = testboards::Board("8/8/8/8/8/8/pn6/k6K", true);
  EXPECT_EQ(CountBlackFiguresNextToBlackKing(&near), 1);
  EXPECT_EQ(CountBlackUnitsNextToBlackKing(&near), 2);
  // A rook with its four neighbours held by black units; a square held by the king fails it.
  const TChessboard boxed = testboards::Board("8/8/8/2p5/1prp4/2p5/8/k6K", true);
  EXPECT_TRUE(AreBlackFiguresBoxedIn(&boxed));
  const TChessboard byKing = testboards::Board("8/8/8/2p5/1prk4/2p5/8/7K", true);
  EXPECT_FALSE(AreBlackFiguresBoxedIn(&byKing));
  // A queen in the corner behind its own pawns, every free square covered by White.
  TChessboard trapped = testboards::Board("qp6/pp6/8/8/8/8/8/k6K", true);
  EXPECT_TRUE(IsBlackQueenTrappedOnSquare(&trapped, Sq("a8")));
  TChessboard loose = testboards::Board("q7/pp6/8/8/8/8/8/k6K", true);
  EXPECT_FALSE(IsBlackQueenTrappedOnSquare(&loose, Sq("a8")));
}

// White in check: the parry test with the king's flight never says "no move" when White has one.
TEST(MateImpossiblePredicates, CheckParryAgreesWithLegalMoves) {
  int inCheck = 0, mated = 0;
  postable::ForEachPlayoutPosition(19, 6000, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck == NoSquare) return;
    ++inCheck;
    const bool hasMove = !postable::OracleLegalMoves(p).empty();
    const bool parry = postable::Unchanged(p, "parry", [&] { return CanWhiteParryCheckWithoutKingMove(p); });
    const bool flight = HasWhiteKingFlightLifted(p);
    EXPECT_EQ(parry || flight, hasMove) << GetFen(p, false);
    mated += !hasMove;
  });
  EXPECT_GT(inCheck, 50);
}

namespace {

// Random positions, White to move, Black not in check: the white material of the global rules
// (nothing, a rook, one or two minor pieces, a queen) with at most one pawn, up to three black
// units.
std::vector<std::string> LowMaterialFens(int count, unsigned seed) {
  std::mt19937 rng(seed);
  static const std::vector<std::vector<PieceCode>> sets = {
      {}, {WR}, {WB}, {WN}, {WB, WB}, {WN, WN}, {WB, WN}, {WQ}, {WR, WP}, {WB, WP}, {WP}};
  static constexpr PieceCode black[] = {BP, BP, BP, BN, BB, BR, BQ};
  std::vector<std::string> fens;
  std::uniform_int_distribution<int> square(0, 63);
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RawBoard("8/8/8/8/8/8/8/8");
    const int wk = square(rng);
    int bk;
    do bk = square(rng);
    while (KingDistance(wk, bk) < 2);
    b.m_aBoard[wk] = WK;
    b.m_aBoard[bk] = BK;
    auto place = [&](PieceCode c, int s) {
      if (b.m_aBoard[s] != Empty || (KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) return;
      b.m_aBoard[s] = c;
    };
    for (PieceCode c : sets[rng() % sets.size()]) place(c, square(rng));
    const int units = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int i = 0; i < units; ++i) {
      // Black units mostly near their king, where they block flights.
      const int s = rng() % 2 ? square(rng)
                              : SquareOf(std::clamp(FileOf(bk) + int(rng() % 5) - 2, 0, 7),
                                         std::clamp(RankOf(bk) + int(rng() % 5) - 2, 0, 7));
      place(black[rng() % 7], s);
    }
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    if (!testboards::IsReachableMaterial(b)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

}  // namespace

// No "no mate" of the dispatcher (the global rules, and the check parry when White is in check)
// is contradicted by exact search at 3 to 7 plies. PS19_MANY=<seed> runs a corpus of 30000.
TEST(PositionSolver, MateImpossibleRulesAreSound) {
  const char* many = std::getenv("PS19_MANY");
  const std::vector<std::string> fens = LowMaterialFens(many ? 30000 : 900, many ? unsigned(std::atoi(many)) : 1919u);
  int decided = 0;
  std::map<int32_t, int> byRule;
  for (int plies : {3, 5, 7}) {
    oracle::TMemoOracle oracle;
    for (const std::string& fen : fens) {
      auto root = RootOf(fen, plies, 9);
      root->board.m_pWorkArea->m_nDoubtfulReason = NoReason;
      if (SolvePositionDispatcherLogged(&root->board, nullptr) != SolverNoMate) continue;
      const int32_t reason = root->board.m_pWorkArea->m_nDoubtfulReason;
      ++decided;
      ++byRule[reason];
      EXPECT_FALSE(oracle.WhiteMates(&root->board, plies)) << fen << " plies " << plies << " rule " << reason;
    }
  }
  EXPECT_GT(decided, 300);
  // Each rule that says "no mate" was put to the test.
  for (int32_t rule : {ReasonRookOrNothing, ReasonLoneMinorNoBlocker, ReasonMinorsKingFarFromEdge, ReasonTwoKnightsKingFar,
                       ReasonBishopKnightKingFar})
    EXPECT_GT(byRule[rule], 0) << rule;
  if (many)
    for (auto [rule, n] : byRule) std::printf("rule %d: %d\n", rule, n);
}

// With the heuristic rules on, a "settled" verdict is a mate the exact search confirms, and a
// "no mate" one is never contradicted.
TEST(PositionSolver, SettledVerdictsOfHeuristicRulesAreMates) {
  const std::vector<std::string> fens = LowMaterialFens(4000, 2019u);
  const uint32_t heur = SH_AREKINGSNEAR | SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_DONTLETBLACKQUEENCHECKTWICE;
  int settled = 0;
  for (int plies : {3, 5, 7}) {
    oracle::TMemoOracle oracle;
    for (const std::string& fen : fens) {
      auto root = RootOf(fen, plies, 9, heur);
      const int8_t verdict = SolvePositionDispatcher(&root->board, nullptr);
      if (verdict == SolverSettled) {
        ++settled;
        EXPECT_TRUE(oracle.WhiteMates(&root->board, plies)) << fen << " plies " << plies;
      } else if (verdict == SolverNoMate) {
        EXPECT_FALSE(oracle.WhiteMates(&root->board, plies)) << fen << " plies " << plies;
      }
    }
  }
  EXPECT_GE(settled, 3);
}

// Along random playouts (every rule that reads the line has its ancestors), with the heuristic
// rules on: a "settled" verdict is a mate and a "no mate" verdict holds, by exact search.
TEST(PositionSolver, HeuristicRuleVerdictsAlongPlayoutsAgreeWithTheOracle) {
  const uint32_t heur = SH_AREKINGSNEAR | SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE |
                        SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLOSEANYFIGURES | SH_CAPTUREKNIGHT |
                        SH_DONTLETPROMOTEDFIGUREMOVE | SH_SWEEPINGWHITEROOK;
  int settled = 0, judged = 0;
  oracle::TMemoOracle oracle;
  for (uint8_t strict : {0, 1}) {
    postable::ForEachPlayoutPosition(strict ? 23u : 19u, 1500, [&](TChessboard* p) {
      if (!p->WhiteToMove() || !p->m_pParent || !p->m_pWorkArea) return;
      TSolverWorkArea* area = p->m_pWorkArea;
      const uint16_t plies = p->m_shPliesLeft;
      const uint32_t saved = p->m_nHeur;
      area->m_bEdgeStrict = strict;
      for (uint16_t n : {3, 5}) {
        p->m_shPliesLeft = n;
        p->m_nHeur = heur;
        const int8_t verdict = SolvePositionDispatcher(p, nullptr);
        p->m_nHeur = saved;
        ++judged;
        if (verdict == SolverSettled) {
          ++settled;
          EXPECT_TRUE(oracle.WhiteMates(p, n)) << GetFen(p, false) << " plies " << n;
        } else if (verdict == SolverNoMate) {
          EXPECT_FALSE(oracle.WhiteMates(p, n)) << GetFen(p, false) << " plies " << n;
        }
      }
      p->m_shPliesLeft = plies;
      area->m_bEdgeStrict = 0;
    });
  }
  EXPECT_GT(judged, 1000);
  EXPECT_GT(settled, 5);
}
