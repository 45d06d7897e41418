// The rule of SH_3MOVESTOMATE in the position solver: its two stages by table, the line-opening
// and pawn-strike tests, and its place among the other rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "tests/board/TestBoards.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/solvers/PositionSolver.h"
#include "search/solvers/ThreeMovesToMate.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

constexpr int32_t NoReason = 12345;

struct TRow {
  const char* fen;                          // Black to move
  std::initializer_list<const char*> line;  // ends with Black's reply
  int plies;                                // White's plies left after the line
  int8_t verdict;
  int32_t reason;  // NoReason: the logging form leaves the field alone
};

// Both forms after the line: the same verdict, the nesting byte and the record unchanged, the
// reason recorded.
void ExpectRow(const TRow& row) {
  auto root = copymake::Root(row.fen, row.plies + static_cast<int>(row.line.size()));
  root->board.m_nHeur = SH_3MOVESTOMATE;
  root->board.m_nPass = 1;
  TChessboard* p = searchtest::PlayLine(&root->board, row.line, false);
  ASSERT_EQ(p->m_shPliesLeft, row.plies) << row.fen;
  TSolverWorkArea* area = p->m_pWorkArea;
  const uint8_t nesting = area->m_nDispatcherNesting;
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), p, sizeof before);
  EXPECT_EQ(SolvePositionDispatcher(p, nullptr), row.verdict) << row.fen << " plies " << row.plies;
  EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << row.fen;
  area->m_nDoubtfulReason = NoReason;
  TMove reply{0, 0, 0, 0};
  EXPECT_EQ(SolvePositionDispatcherLogged(p, &reply), row.verdict) << row.fen << " logged";
  EXPECT_EQ(area->m_nDoubtfulReason, row.reason) << row.fen;
  EXPECT_EQ(reply.flags, 0);
  EXPECT_EQ(area->m_nDispatcherNesting, nesting);
}

constexpr int32_t Rule = static_cast<int32_t>(SH_3MOVESTOMATE);

}  // namespace

TEST(ThreeMovesToMate, VerdictsByCase) {
  const TRow rows[] = {
      // B1, no white pawns: the bare king in the centre, White's king needs 2 + 3 moves > 3.
      {"8/8/8/8/3k4/8/8/K7 b - - 0 1", {"d4d5"}, 5, SolverDoubtful, Rule},
      // ... the same from 9 plies (m = 5 = h) with no other black move: the rule stops and the
      // global rule proves it.
      {"8/8/8/8/3k4/8/8/K7 b - - 0 1", {"d4d5"}, 9, SolverNoMate, ReasonRookOrNothing},
      // ... with a black pawn that can move, m = h is doubtful.
      {"8/8/8/8/3k4/7p/8/K7 b - - 0 1", {"d4d5"}, 9, SolverDoubtful, Rule},
      // A lone rook: doubtful; with the kings three apart the white king's step may open a line.
      {"8/8/8/8/3k4/8/8/K6R b - - 0 1", {"d4d5"}, 5, SolverDoubtful, Rule},
      {"8/8/8/8/3k4/8/3K4/7R b - - 0 1", {"d4d5"}, 5, SolverNoMate, ReasonRookOrNothing},
      // A white pawn on the seventh rank promotes in time: no verdict from the rule.
      {"8/P7/8/8/3k4/8/8/K1N5 b - - 0 1", {"d4d5"}, 5, SolverSearch, NoReason},
      // Case A: rook and bishop, a pawn too slow, the king free in the centre.
      {"8/8/4k3/8/8/7P/8/KR4B1 b - - 0 1", {"e6d5"}, 3, SolverDoubtful, Rule},
      // ... the pawn on the 7th rank queens in time: searched.
      {"8/7P/4k3/8/8/8/8/KR4B1 b - - 0 1", {"e6d5"}, 3, SolverSearch, NoReason},
      // 15 plies or more: never judged.
      {"8/8/8/8/3k4/8/8/K7 b - - 0 1", {"d4d5"}, 15, SolverSearch, NoReason},
      // B2: a king on the rim far from White's king; Black keeps a pawn move.
      {"8/p7/8/8/7k/8/8/K7 b - - 0 1", {"h4h5"}, 7, SolverDoubtful, Rule},
      // ... without a lasting black move the rule stops.
      {"8/8/8/8/7k/8/8/K7 b - - 0 1", {"h4h5"}, 7, SolverNoMate, ReasonRookOrNothing},
      // ... at five plies the five-ply stage judges it: five flights before and after the reply.
      {"8/8/8/8/7k/8/8/K7 b - - 0 1", {"h4h5"}, 5, SolverDoubtful, Rule},
      // ... a king in the corner is never judged by B2.
      {"8/p7/8/8/8/8/7k/K7 b - - 0 1", {"h2h1"}, 5, SolverNoMate, ReasonRookOrNothing},
  };
  for (const TRow& row : rows) ExpectRow(row);
}

TEST(ThreeMovesToMate, FivePlyStageReadsTheParentsFlights) {
  // A lone knight, the black king free in the centre before and after the reply: the five-ply
  // stage judges the reply; at seven plies it does not.
  auto root = copymake::Root("8/8/8/8/3k4/8/8/K1N5 b - - 0 1", 6);
  root->board.m_nHeur = SH_3MOVESTOMATE;
  TChessboard* p = searchtest::PlayLine(&root->board, {"d4d5"}, false);
  ASSERT_EQ(p->m_shPliesLeft, 5);
  EXPECT_TRUE(IsFivePlyStageDoubtful(p));
  p->m_shPliesLeft = 7;
  EXPECT_FALSE(IsFivePlyStageDoubtful(p));
  p->m_shPliesLeft = 5;
  // A rook and a queen together: the stage is skipped.
  auto both = copymake::Root("8/8/8/8/3k4/8/8/KQR5 b - - 0 1", 6);
  TChessboard* q = searchtest::PlayLine(&both->board, {"d4d5"}, false);
  EXPECT_FALSE(IsFivePlyStageDoubtful(q));
  EXPECT_FALSE(IsShortLineStageDoubtful(q));
  // Without a parent the stage has no flights to compare and stays silent.
  auto bare = searchtest::MakeRoot("8/8/8/3k4/8/8/8/K1N5 w - -", 3);
  bare->board.m_shPliesLeft = 5;
  EXPECT_FALSE(IsFivePlyStageDoubtful(&bare->board));
}

TEST(ThreeMovesToMate, LineOpeningPawnStrikeAndQueenContact) {
  struct TCase {
    const char* fen;  // White to move
    bool lineOpening, strike, contact;
  };
  const TCase cases[] = {
      // No rook, queen or bishop: never a line opening.
      {"8/8/8/3k4/8/8/8/K1N5 w - -", false, false, false},
      // Kings three apart with a free step two squares from the black king.
      {"8/8/8/3k4/8/8/8/K3B3 w - -", false, false, false},
      {"8/8/8/3k4/8/8/3K4/4B3 w - -", true, false, false},
      // A knight beside the king's file with a rook behind it.
      {"8/8/8/3k4/8/8/4N3/K6R w - -", true, false, false},
      // Pawn strikes: the pawn takes the rook beside the king and queens under the queen's
      // cover (so is the queen's own contact on d8); a knight that covers d8 spoils both.
      {"3r4/2P1k3/8/8/8/8/8/K2Q4 w - -", true, true, true},
      {"3r4/2P1k3/2n5/8/8/8/8/K2Q4 w - -", true, false, false},
  };
  for (const TCase& c : cases) {
    auto root = searchtest::MakeRoot(c.fen, 3);
    TChessboard* p = &root->board;
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), p, sizeof before);
    EXPECT_EQ(HasWhiteLineOpeningMove(p), c.lineOpening) << c.fen;
    EXPECT_EQ(HasSafePawnStrikeNextToBlackKing(p), c.strike) << c.fen;
    EXPECT_EQ(HasWhiteQueenContact(p), c.contact) << c.fen;
    EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << c.fen;
  }
  auto pawn = searchtest::MakeRoot("8/8/8/8/2k5/8/8/K7 w - -", 3);
  EXPECT_FALSE(IsBlackPawnAboveOnFile(&pawn->board, 2, 3));
  auto above = searchtest::MakeRoot("8/2p5/8/8/2k5/8/8/K7 w - -", 3);
  EXPECT_TRUE(IsBlackPawnAboveOnFile(&above->board, 2, 3));
  EXPECT_FALSE(IsBlackPawnAboveOnFile(&above->board, 2, 6));
}

TEST(ThreeMovesToMate, SafePawnMovesNearTheBlackKing) {
  struct TCase {
    const char* fen;  // White to move
    const char* pawn;
    bool safe;
  };
  const TCase cases[] = {
      {"8/8/3k4/8/8/3P4/8/K7 w - -", "d3", true},          // the push to d4
      {"8/8/3k4/1n6/8/3P4/8/K7 w - -", "d3", false},       // d4 covered by the knight
      {"8/8/3k4/1n6/2p5/3P4/8/K7 w - -", "d3", false},     // a pawn is no target
      {"8/8/3k4/8/2n5/3P4/8/K7 w - -", "d3", true},        // dxc4, nothing retakes
      {"8/8/3k4/8/8/8/3P4/K7 w - -", "d2", true},          // the double step
      {"8/8/3k4/8/2p5/8/3P4/K7 w - -", "d2", false},       // taken en passant
      {"8/3k4/8/8/8/8/3P4/K7 w - -", "d2", false},         // too far below: nothing
      {"8/8/6k1/8/8/3P4/8/K7 w - -", "d3", false},         // three files aside
  };
  for (const TCase& c : cases) {
    auto root = searchtest::MakeRoot(c.fen, 3);
    TChessboard* p = &root->board;
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), p, sizeof before);
    const int s = testboards::Sq(c.pawn);
    EXPECT_EQ(HasSafeWhitePawnMoveNearBlackKing(p, FileOf(s), RankOf(s)), c.safe) << c.fen;
    EXPECT_EQ(AnyWhitePawnHasSafeMoveNearBlackKing(p), c.safe) << c.fen;
    EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << c.fen;
  }
}

TEST(ThreeMovesToMate, WhiteMinorsNearTheBlackKing) {
  const std::pair<const char*, int> cases[] = {
      {"8/8/8/3k4/8/8/8/K5N1 w - -", 1},          // knight three files and four ranks away
      {"8/8/8/3k4/8/8/8/K6N w - -", 0},           // four and four: too far
      {"8/8/8/3k4/8/8/8/K2B4 w - -", 1},          // four below on the file, c2 and e2 free
      {"8/8/8/3k4/8/8/2P1P3/K2B4 w - -", 0},      // both diagonal steps blocked
      {"8/8/8/3k4/8/8/8/B6K w - -", 1},           // the long diagonal reaches c3
      {"8/8/8/3k4/8/8/1P6/B6K w - -", 0},         // blocked on b2
      {"8/8/8/3k4/8/8/1P6/B5NK w - -", 1},        // the knight on g1 still counts
  };
  for (const auto& [fen, count] : cases) {
    auto root = searchtest::MakeRoot(fen, 3);
    EXPECT_EQ(CountWhiteMinorsNearBlackKing(&root->board), count) << fen;
  }
}

// A safe strike is a legal white pawn move onto the 8th rank next to the black king: on random
// positions with the black king on its two back ranks, the test never claims one that the move
// generator does not list.
TEST(ThreeMovesToMate, PawnStrikesAreLegalMoves) {
  std::mt19937 rng(1921u);
  std::uniform_int_distribution<int> square(0, 63), file(0, 7);
  static constexpr PieceCode black[] = {BR, BN, BB, BQ, BP};
  int strikes = 0, positions = 0;
  while (positions < 1500) {
    TChessboard b = testboards::RawBoard("8/8/8/8/8/8/8/8");
    const int bk = SquareOf(file(rng), 6 + int(rng() % 2));
    b.m_aBoard[bk] = BK;
    auto place = [&](PieceCode c, int s) {
      if (b.m_aBoard[s] == Empty && !(KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) b.m_aBoard[s] = c;
    };
    const int wk = square(rng);
    if (KingDistance(wk, bk) < 2) continue;
    b.m_aBoard[wk] = WK;
    for (int i = 0; i < 2; ++i) place(WP, SquareOf(std::clamp(FileOf(bk) + int(rng() % 5) - 2, 0, 7), 6));
    place(WQ, square(rng));
    for (int i = 0; i < 3; ++i) place(black[rng() % 5], SquareOf(std::clamp(FileOf(bk) + int(rng() % 3) - 1, 0, 7), 7 - int(rng() % 3)));
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, bk, true)) continue;
    auto root = searchtest::MakeRoot(GetFen(&b, true) + " w - -", 3);
    TChessboard* p = &root->board;
    ++positions;
    if (!HasSafePawnStrikeNextToBlackKing(p)) continue;
    ++strikes;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    bool found = false;
    for (int i = 0; i < n && !found; ++i)
      found = p->m_aBoard[moves[i].from] == WP && RankOf(moves[i].to) == 7 && std::abs(FileOf(moves[i].to) - FileOf(bk)) <= 1;
    EXPECT_TRUE(found) << GetFen(p, false);
  }
  EXPECT_GT(strikes, 20);
}

// Along random playouts the three-moves rule and the promoted-queen rule only add doubtful
// verdicts: with their bit on, the dispatcher answers as without it or doubtful, and the
// logging form agrees.
TEST(ThreeMovesToMate, RulesOnlyAddDoubtfulVerdicts) {
  int added = 0, judged = 0;
  postable::ForEachPlayoutPosition(1923u, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove() || !p->m_pParent || !p->m_pWorkArea) return;
    const uint16_t plies = p->m_shPliesLeft;
    const uint32_t saved = p->m_nHeur;
    for (uint16_t n : {3, 5, 7}) {
      p->m_shPliesLeft = n;
      p->m_nHeur = 0;
      const int8_t plain = SolvePositionDispatcher(p, nullptr);
      for (uint32_t bit : {SH_3MOVESTOMATE, SH_DONTLETPROMOTEDQUEENMOVE}) {
        p->m_nHeur = bit;
        p->m_pWorkArea->m_bPromotedStrict = 1;
        const int8_t verdict = SolvePositionDispatcher(p, nullptr);
        EXPECT_EQ(SolvePositionDispatcherLogged(p, nullptr), verdict) << GetFen(p, false);
        p->m_pWorkArea->m_bPromotedStrict = 0;
        ++judged;
        if (verdict != plain) {
          ++added;
          EXPECT_EQ(verdict, SolverDoubtful) << GetFen(p, false) << " plies " << n << " bit " << bit;
        }
      }
    }
    p->m_nHeur = saved;
    p->m_shPliesLeft = plies;
  });
  EXPECT_GT(judged, 1000);
  EXPECT_GT(added, 10);
}
