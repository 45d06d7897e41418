// The rule that keeps White's queen or last rook: verdicts of the strict and tolerant modes, the
// regain deadline and the reply mark, its predicates, and its settled verdicts against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>
#include <string>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/SaveFigureTests.h"
#include "search/solvers/PositionSolver.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

constexpr int32_t NoReason = 12345;

struct TSavedFigureRow {
  const char* fen;        // Black to move
  const char* reply;
  uint8_t tolerant;       // m_bSaveQueenRookOption
  uint8_t blockade;       // m_bBishopBlockade
  uint16_t flags2;        // extra bits of the judged position
  uint16_t deadline;      // m_shSaveQueenRookPly before the call
  int8_t verdict;
  bool marked;            // the reply record gets the solver mark
  uint16_t deadlineAfter; // the work area's deadline after the logged call
};

// The row's line under SH_SAVEQUEEN/ROOK: both forms agree, the logging form records the rule
// for 1 or 2, and the mark and deadline are those expected.
void ExpectSavedFigureRow(const TSavedFigureRow& row) {
  for (bool logged : {false, true}) {
    auto root = copymake::Root(row.fen, 10);
    root->board.m_nHeur = SH_SAVEQUEEN_ROOK;
    TSolverWorkArea* area = root->board.m_pWorkArea;
    area->m_bSaveQueenRookOption = row.tolerant;
    area->m_bBishopBlockade = row.blockade;
    TChessboard* p = searchtest::PlayLine(&root->board, {row.reply}, false);
    ASSERT_TRUE(p->WhiteToMove()) << row.fen;
    p->m_shFlags2 |= row.flags2;
    area->m_shSaveQueenRookPly = row.deadline;
    area->m_nDoubtfulReason = NoReason;
    const uint8_t nesting = area->m_nDispatcherNesting;
    TMove reply = p->m_LastMove;
    reply.flags = 0;
    const int8_t verdict = logged ? SolvePositionDispatcherLogged(p, &reply) : SolvePositionDispatcher(p, &reply);
    EXPECT_EQ(verdict, row.verdict) << row.fen << " " << row.reply << " logged " << logged;
    EXPECT_EQ((reply.flags & MoveMarkSolverLimit) != 0, row.marked) << row.fen;
    EXPECT_EQ(area->m_shSaveQueenRookPly, row.deadlineAfter) << row.fen;
    EXPECT_EQ(area->m_nDispatcherNesting, nesting);
    const bool recorded = logged && (row.verdict == SolverDoubtful || row.verdict == SolverNoMate);
    EXPECT_EQ(area->m_nDoubtfulReason, recorded ? int32_t(SH_SAVEQUEEN_ROOK) : NoReason) << row.fen;
  }
}

}  // namespace

TEST(SavedFigureRule, StrictAndTolerantVerdicts) {
  const TSavedFigureRow rows[] = {
      // Strict: ...Qxb1 leaves White no mate and nothing to take back: doubtful.
      {"k7/8/8/8/8/7K/1q6/1Q6 b - - 0 1", "b2b1", 0, 0, 0, 0, SolverDoubtful, false, 0},
      // ... but Rh8 mates at once: the reply is searched (no later rule runs).
      {"k7/8/1K6/8/3P4/8/q7/Q6R b - - 0 1", "a2a1", 0, 0, 0, 0, SolverSearch, false, 0},
      // A rook taken while White keeps its queen: no verdict.
      {"k7/8/8/8/8/7K/1r6/1R4Q1 b - - 0 1", "b2b1", 0, 0, 0, 0, SolverSearch, false, 0},
      // A bishop taken under the bishop blockade, the black king free: doubtful; without the
      // blockade no verdict.
      {"k7/8/8/8/8/7K/1r6/1B5R b - - 0 1", "b2b1", 0, 1, 0, 0, SolverDoubtful, false, 0},
      {"k7/8/8/8/8/7K/1r6/1B5R b - - 0 1", "b2b1", 0, 0, 0, 0, SolverSearch, false, 0},
      // Tolerant: the queen lost, Rh8 mates: settled.
      {"k7/8/1K6/8/3P4/8/q7/Q6R b - - 0 1", "a2a1", 1, 0, 0, 0, SolverSettled, false, 0},
      // The queen lost, no pawn to queen: doubtful.
      {"k7/8/8/8/8/7K/1q6/1Q6 b - - 0 1", "b2b1", 1, 0, 0, 0, SolverDoubtful, false, 0},
      // After Kxb1 the g-pawn queens in two moves: the reply is marked and the figure must be
      // back within 9 - 2 * 2 plies.
      {"k7/8/6P1/8/8/8/1r6/1QK5 b - - 0 1", "b2b1", 1, 0, 0, 0, SolverSearch, true, 5},
      // A deadline one ply back with the queen still missing: doubtful; a deadline ahead: the
      // rule passes the reply on.
      {"k7/8/8/8/8/7K/1q6/1Q6 b - - 0 1", "b2b1", 1, 0, PF2_SavedQueenCaptured, 10, SolverDoubtful, false, 10},
      {"k7/8/8/8/8/7K/1q6/1Q6 b - - 0 1", "b2b1", 1, 0, PF2_SavedQueenCaptured, 8, SolverSearch, false, 8},
      // A deadline three plies back is dropped and the loss judged afresh.
      {"k7/8/8/8/8/7K/1q6/1Q6 b - - 0 1", "b2b1", 1, 0, PF2_SavedQueenCaptured, 12, SolverDoubtful, false, 12},
  };
  for (const TSavedFigureRow& row : rows) ExpectSavedFigureRow(row);
}

TEST(SavedFigureRule, ExpiredDeadlineClearsTheLineFlag) {
  auto root = copymake::Root("k7/8/8/8/8/7K/1q6/1Q6 b - - 0 1", 10);
  root->board.m_nHeur = SH_SAVEQUEEN_ROOK;
  TSolverWorkArea* area = root->board.m_pWorkArea;
  area->m_bSaveQueenRookOption = 1;
  TChessboard* p = searchtest::PlayLine(&root->board, {"b2b1"}, false);
  p->m_shFlags2 |= PF2_SavedQueenCaptured;
  p->m_pParent->m_shFlags2 |= PF2_SavedQueenCaptured;
  area->m_shSaveQueenRookPly = 12;
  EXPECT_EQ(SolvePositionDispatcher(p, nullptr), SolverDoubtful);
  EXPECT_EQ(p->m_shFlags2 & PF2_SavedQueenCaptured, 0);
  EXPECT_EQ(p->m_pParent->m_shFlags2 & PF2_SavedQueenCaptured, 0);
}

TEST(SavedFigurePredicates, AlmostMovelessAndPawnRaces) {
  // Black to move: the count of legal moves by generate-and-filter decides the measure.
  int judged = 0, low = 0;
  postable::ForEachPlayoutPosition(31, 3000, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    const uint8_t bk = p->BlackKingSquare();
    uint8_t expected = 0;
    if (legal.empty()) expected = p->m_nBlackCheck != NoSquare ? 1 : 0;
    else if (legal.size() == 1) expected = 1;
    else if (legal.size() == 2 && p->m_aBoard[legal[0].from] == BP && p->m_aBoard[legal[1].from] == BP &&
             IsEdgeSquare(bk))
      expected = 2;
    EXPECT_EQ(postable::Unchanged(p, "moveless", [&] { return IsBlackAlmostMoveless(p); }), expected) << GetFen(p, false);
    ++judged;
    low += expected != 0;
  });
  EXPECT_GT(judged, 1000);
  EXPECT_GT(low, 0);

  struct TRaceRow {
    const char* fen;  // White to move
    bool deep;
    int8_t moves;
  };
  const TRaceRow races[] = {
      {"k7/8/6P1/8/8/8/8/1K6 w - -", false, 2},  // g6-g7-g8
      {"k7/6P1/8/8/8/8/8/1K6 w - -", false, 1},  // queens at once
      {"k5r1/8/6P1/8/8/8/8/1K6 w - -", false, -1},  // a black rook on the board
      {"k7/8/8/8/8/8/6P1/1K6 w - -", false, -1},  // too far back
      {"k4n2/6P1/8/8/8/8/8/1K6 w - -", false, 1},  // takes on f8
      {"k7/8/5b2/6P1/8/8/8/1K6 w - -", true, 3},  // gxf6 first, then f7-f8
  };
  for (const TRaceRow& r : races) {
    auto root = copymake::Root(r.fen, 9);
    TChessboard* p = &root->board;
    EXPECT_EQ(postable::Unchanged(p, "race", [&] { return EvaluateWhitePawnRace(p, r.deep); }), r.moves) << r.fen;
  }
}

namespace {

// Random positions, Black to move, where a black queen, rook, bishop or knight can take White's
// queen or rook: White has one of them, at most two more pawns or minor pieces; Black up to two
// more units.
std::vector<std::string> CaptureFens(int count, unsigned seed) {
  std::mt19937 rng(seed);
  static constexpr PieceCode extra[] = {WP, WP, WN, WB, WR};
  static constexpr PieceCode takers[] = {BQ, BR, BB, BN};
  static constexpr PieceCode black[] = {BP, BP, BN, BB};
  std::uniform_int_distribution<int> square(0, 63);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RawBoard("8/8/8/8/8/8/8/8");
    const int wk = square(rng);
    int bk;
    // The black king mostly on the back rank, where mates are near.
    do bk = rng() % 3 ? SquareOf(int(rng() % 8), 7) : square(rng);
    while (KingDistance(wk, bk) < 2);
    b.m_aBoard[wk] = WK;
    b.m_aBoard[bk] = BK;
    auto place = [&](PieceCode c, int s) {
      if (s < 0 || s > 63 || b.m_aBoard[s] != Empty || (KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7)))
        return false;
      b.m_aBoard[s] = c;
      return true;
    };
    const int target = square(rng);
    if (!place(rng() % 2 ? WQ : WR, target)) continue;
    for (int i = std::uniform_int_distribution<int>(0, 2)(rng); i > 0; --i) place(extra[rng() % 5], square(rng));
    // The taker a knight's jump or a line step away from the target.
    static constexpr int steps[][2] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {0, 3}, {3, 0}, {2, 2}, {-2, -2}, {0, -2}, {-3, 0}};
    const auto& st = steps[rng() % 10];
    const int tf = FileOf(target) + st[0], tr = RankOf(target) + st[1];
    if (tf < 0 || tf > 7 || tr < 0 || tr > 7 || !place(takers[rng() % 4], SquareOf(tf, tr))) continue;
    for (int i = std::uniform_int_distribution<int>(0, 2)(rng); i > 0; --i)
      place(black[rng() % 4], SquareOf(std::clamp(FileOf(bk) + int(rng() % 3) - 1, 0, 7),
                                        std::clamp(RankOf(bk) + int(rng() % 3) - 1, 0, 7)));
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.WhiteKingSquare(), false)) continue;
    if (!testboards::IsReachableMaterial(b)) continue;
    fens.push_back(GetFen(&b, true) + " b - -");
  }
  return fens;
}

}  // namespace

// Black takes White's queen or rook in generated positions; with the rule on in both modes and a
// reply record: a "settled" verdict is a mate and a "no mate" holds, by exact search.
TEST(SavedFigureRule, VerdictsAfterCapturesAgreeWithTheOracle) {
  const std::vector<std::string> fens = CaptureFens(6000, 4103u);
  int settled = 0, judged = 0, doubtful = 0;
  for (int plies : {3, 5}) {
    oracle::TMemoOracle oracle;
    for (uint8_t tolerant : {0, 1}) {
      for (const std::string& fen : fens) {
        auto root = copymake::Root(fen.c_str(), plies + 1);
        TChessboard* b = &root->board;
        b->m_nHeur = SH_SAVEQUEEN_ROOK;
        b->m_pWorkArea->m_bSaveQueenRookOption = tolerant;
        for (const TMove& m : postable::OracleLegalMoves(b)) {
          const PieceCode taken = b->m_aBoard[m.to];
          if (!IsWhitePiece(taken) || !(KindOf(taken) & KindRook)) continue;
          TChessboard* p = CopyToChildSlot(b);
          TMove move = m;
          if (MakeBlackMove(p, &move, 0) != BlackMoveMade || !(p->m_nHeur & SH_SAVEQUEEN_ROOK)) continue;
          TMove reply = m;
          const int8_t verdict = SolvePositionDispatcher(p, &reply);
          ++judged;
          doubtful += verdict == SolverDoubtful;
          if (verdict == SolverSettled) {
            ++settled;
            EXPECT_TRUE(oracle.WhiteMates(p, plies)) << fen << " " << int(m.from) << "-" << int(m.to) << " plies " << plies;
          } else if (verdict == SolverNoMate) {
            EXPECT_FALSE(oracle.WhiteMates(p, plies)) << fen << " plies " << plies;
          }
          b->m_nHeur = SH_SAVEQUEEN_ROOK;
        }
      }
    }
  }
  EXPECT_GT(judged, 1000);
  EXPECT_GT(doubtful, 100);
  EXPECT_GT(settled, 5);
}

// The register holds the proofs the two register tests rely on: a stored mate for every black
// reply after the recapture, and a mate stored for the position itself.
TEST(SavedFigurePredicates, RegisterBackedTests) {
  {
    // ...Rxb1 Rxb1: Black's only reply is Ka7.
    auto root = copymake::Root("k7/8/2K5/8/8/8/1r6/1Q5R b - - 0 1", 12);
    searchtest::SizeRegister(root.get());
    TChessboard* p = searchtest::PlayLine(&root->board, {"b2b1"}, false);
    EXPECT_FALSE(CanWhiteRecaptureIntoKnownWin(p));
    TChessboard* g = searchtest::PlayLine(p, {"h1b1", "a8a7"}, false);
    root->problem.m_TempRegister.Insert(g->m_aBoard, g->m_shPliesLeft, true);
    EXPECT_TRUE(postable::Unchanged(p, "recapture", [&] { return CanWhiteRecaptureIntoKnownWin(p); }));
    // Too few plies left for a recapture and a reply.
    const uint16_t plies = p->m_shPliesLeft;
    p->m_shPliesLeft = 1;
    EXPECT_FALSE(CanWhiteRecaptureIntoKnownWin(p));
    p->m_shPliesLeft = plies;
  }
  {
    auto root = copymake::Root("k7/8/8/8/8/7K/1q6/1Q6 b - - 0 1", 12);
    searchtest::SizeRegister(root.get());
    TChessboard* p = searchtest::PlayLine(&root->board, {"b2b1"}, false);
    EXPECT_FALSE(IsMateStoredInTemporaryRegister(p));
    root->problem.m_TempRegister.Insert(p->m_aBoard, p->m_shPliesLeft, true);
    EXPECT_TRUE(IsMateStoredInTemporaryRegister(p));
    // A root of nine plies or fewer is never asked.
    p->m_shPliesAtRoot = 9;
    EXPECT_FALSE(IsMateStoredInTemporaryRegister(p));
  }
}
