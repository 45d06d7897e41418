// White moves of the search nodes: all moves with castling, figure by figure, and the light
// scoring of candidate lists.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "problems/Heuristics.h"
#include "search/WhiteMoveSteps.h"
#include "problems/WorkArea.h"
#include "tests/board/TestBoards.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

namespace {

std::set<std::string> Texts(const TMove* moves, int n) {
  std::set<std::string> out;
  for (int i = 0; i < n; ++i) out.insert(MoveToCoordinates(moves[i]));
  return out;
}

TEST(WhiteMoves, EveryPieceWithCastling) {
  auto root = searchtest::MakeRoot("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 2);
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(&root->board, moves);
  int sum = 0;
  for (int s = 0; s < 64; ++s)
    if (IsWhitePiece(root->board.m_aBoard[s])) {
      TMove piece[64];
      sum += GenerateWhitePieceMoves(&root->board, static_cast<uint8_t>(s), piece);
    }
  EXPECT_EQ(n, sum);
  const std::set<std::string> texts = Texts(moves, n);
  EXPECT_TRUE(texts.count("e1g1"));
  EXPECT_TRUE(texts.count("e1c1"));
}

TEST(NextWhiteFigureMoves, VisitsEachFigureWithMovesOnce) {
  auto root = searchtest::MakeRoot("k7/8/8/8/8/8/P7/RK5N w - -", 2);
  TChessboard* b = &root->board;
  TMove all[MaxMoves];
  const uint8_t total = GenerateWhiteMoves(b, all);
  std::set<std::string> seen;
  uint8_t cursor = 0, count = 0;
  int batches = 0;
  TMove moves[MaxMoves];
  while (NextWhiteFigureMoves(b, moves, &count, &cursor)) {
    ASSERT_GT(count, 0);
    ++batches;
    for (const std::string& t : Texts(moves, count)) EXPECT_TRUE(seen.insert(t).second) << t;
  }
  EXPECT_EQ(seen, Texts(all, total));
  EXPECT_EQ(batches, 3);  // the rook on a1 is shut in; the king, the knight and the pawn move
  EXPECT_EQ(cursor, 64);
  count = 0;
  EXPECT_FALSE(NextWhiteFigureMoves(b, moves, &count, &cursor));
  EXPECT_EQ(count, 0);
}

TEST(NextWhiteFigureMoves, InCheckAllEvasionsAtOnce) {
  auto root = searchtest::MakeRoot("k7/8/8/8/8/8/8/1r2K2R w - -", 2);
  TChessboard* b = &root->board;
  ASSERT_NE(b->m_nWhiteCheck, NoSquare);
  TMove moves[MaxMoves];
  uint8_t cursor = 5, count = 2;
  EXPECT_FALSE(NextWhiteFigureMoves(b, moves, &count, &cursor));
  EXPECT_GT(count, 2);  // the evasions are added to the count
  EXPECT_EQ(cursor, 5);
}

// The score of one move of a list scored alone.
int ScoreOf(TChessboard* b, const char* move) {
  TMove m = copymake::Move(move);
  ScoreAndSortWhiteMoves(b, 1, &m);
  return m.SignedScore();
}

TEST(ScoreAndSortWhiteMoves, Terms) {
  // A check scores -8 (a checking move is not asked for a threat); a mate threat -4.
  auto checks = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 2);
  EXPECT_EQ(ScoreOf(&checks->board, "a1a8"), -8);
  EXPECT_EQ(ScoreOf(&checks->board, "a1a2"), -4);
  // Capturing a black rook scores 2 lower than a quiet move; 4 with the rook as a guard. A
  // rook that a black rook attacks hangs.
  auto rook = searchtest::MakeRoot("6k1/8/8/8/8/8/r6R/7K w - -", 2);
  TChessboard* b = &rook->board;
  EXPECT_EQ(ScoreOf(b, "h2h3"), 0);
  EXPECT_EQ(ScoreOf(b, "h2a2"), -2);
  EXPECT_EQ(ScoreOf(b, "h2b2"), 2);
  b->m_nHeur = SH_DONTLETFIGUREUNBLOCK;
  b->m_pWorkArea->m_nUnblockGuardCount = 1;
  b->m_aUnblockGuards[0] = Sq("a2");
  EXPECT_EQ(ScoreOf(b, "h2a2"), -4);
  b->m_pWorkArea->m_nUnblockGuardCount = 0;
  EXPECT_EQ(ScoreOf(b, "h2a2"), -2);  // a guard beyond the count is not one
  b->m_nHeur = 0;
  // A pawn capture counts only on a2 (of the squares a black pawn can stand on).
  auto pawns = searchtest::MakeRoot("k7/8/8/8/8/1p6/p7/1R5K w - -", 2);
  EXPECT_EQ(ScoreOf(&pawns->board, "b1b3"), ScoreOf(&pawns->board, "b1b2"));
}

TEST(ScoreAndSortWhiteMoves, HangingKnight) {
  // The knight on e6 next to the black king on f7 (White covers e6 only when a piece does).
  auto root = searchtest::MakeRoot("8/5k2/8/8/3N4/8/8/K7 w - -", 2);
  EXPECT_EQ(ScoreOf(&root->board, "d4e6"), 2);
  EXPECT_EQ(ScoreOf(&root->board, "d4b5"), 0);
}

TEST(ScoreAndSortWhiteMoves, IllegalMovesGoLast) {
  // The pinned rook's moves off the file are illegal.
  auto root = searchtest::MakeRoot("4r2k/8/8/8/8/8/4R3/4K3 w - -", 2);
  TMove moves[3] = {copymake::Move("e2a2"), copymake::Move("e2e5"), copymake::Move("e2h2")};
  EXPECT_EQ(ScoreAndSortWhiteMoves(&root->board, 3, moves), 1);
  EXPECT_EQ(MoveToCoordinates(moves[0]), "e2e5");
  EXPECT_EQ(moves[1].SignedScore(), ScoreDrop);
  EXPECT_EQ(moves[2].SignedScore(), ScoreDrop);
  TMove only[1] = {copymake::Move("e2a2")};
  EXPECT_EQ(ScoreAndSortWhiteMoves(&root->board, 1, only), 0);
  EXPECT_EQ(MoveToCoordinates(only[0]), "e2a2");
}

}  // namespace
