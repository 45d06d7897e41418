// The quick queen searches and their reply scoring: hand positions of the forced win, the
// scores and refutations of single replies, and the stop requests that end a search.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "board/MoveGen.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/solvers/QueenHunt.h"
#include "tests/board/PerftBoards.h"
#include "tests/search/SearchRoots.h"

namespace {

using searchtest::MakeRoot;

// A root with Black to move and `plies` (even) left.
searchtest::Root BlackRoot(const char* fen, uint16_t plies = 8) {
  auto root = MakeRoot(fen, 6);
  root->board.m_shPliesLeft = plies;
  return root;
}

TEST(QueenHunt, RookOrMateOnHandPositions) {
  struct Row {
    const char* fen;
    uint16_t depth;
    bool win;
  };
  const Row rows[] = {
      // No white queen: never.
      {"4k3/8/8/8/7r/8/8/3RK3 w - -", 1, false},
      {"4k3/8/8/8/7r/8/8/3RK3 w - -", 3, false},
      // Queen against a bare king: won at depth 1.
      {"4k3/8/8/8/8/8/8/3QK3 w - -", 1, true},
      // A lone rook White cannot take and no mate in one: not at depth 1; the fork Qe5+ wins it.
      {"4k3/8/8/Q7/8/8/7r/4K3 w - -", 1, false},
      {"4k3/8/8/Q7/8/8/7r/4K3 w - -", 2, true},
      {"4k3/8/8/Q7/8/8/7r/4K3 w - -", 4, true},
      // A queen check along the rook's own line is no fork: the rook takes the queen.
      {"4k3/8/8/8/7r/8/8/3QK3 w - -", 2, false},
      // Taking the rook with two queens left wins at once, though the king could take one.
      {"8/8/8/8/8/1k6/r7/Q3K2Q w - -", 2, true},
      // Black keeps a queen: nothing at depth 1.
      {"4k3/8/8/8/7q/8/8/3QK3 w - -", 1, false},
  };
  for (const Row& r : rows) {
    auto root = MakeRoot(r.fen, 6);
    EXPECT_EQ(CanQueenWinRookOrMate(&root->board, r.depth), r.win) << r.fen << " depth " << r.depth;
  }
  auto root = MakeRoot("4k3/8/8/Q7/8/8/7r/4K3 w - -", 6);
  root->board.m_pWorkArea->m_QuickWinMove = TMove{0, 0, 0, 0};
  ASSERT_TRUE(CanQueenWinRookOrMateAtRoot(&root->board, 2));
  EXPECT_EQ(MoveToCoordinates(root->board.m_pWorkArea->m_QuickWinMove), "a5e5");
}

// Scores of single replies: {FEN with Black to move, reply, flags, expected answer, score}.
TEST(QueenHunt, ReplyScoresAndRefutations) {
  struct Row {
    const char* fen;
    const char* reply;
    uint8_t flags;
    int answer;
    int score;
  };
  const Row rows[] = {
      // A pawn takes a queen with a check White can meet: -1 - 9.
      {"3k4/8/8/3p4/4Q3/5K2/8/Q7 b - -", "d5e4", 0, 1, -10},
      // A bishop takes a rook on a square a white pawn attacks: -5 + 1.
      {"3k4/8/8/2b5/8/4R3/3P4/K2Q4 b - -", "c5e3", 0, 1, -4},
      // An underpromotion to a knight taking a rook: -1 - 5.
      {"3k4/8/8/8/8/8/p7/1R2K2Q b - -", "a2b1", KindKnight, 1, -6},
      // A queen promotion White cannot take back and no mate in one: refuted.
      {"3k4/8/8/8/8/8/p7/4K2Q b - -", "a2a1", KindQueen, 255, 0},
      // Kings far apart and a lone rook White cannot take: refuted.
      {"1r2k3/8/8/8/8/8/8/3QK3 b - -", "e8f7", 0, 255, 0},
      // An illegal reply only (the bishop is pinned): no legal reply, scored 127.
      {"3k4/3b4/8/8/8/8/8/3QK3 b - -", "d7e6", 0, 0, 127},
  };
  for (const Row& r : rows) {
    auto root = BlackRoot(r.fen);
    TMove list[1] = {perftboards::Coord(r.reply)};
    list[0].flags = r.flags;
    const int answer = ScoreAndSortBlackReplies(&root->board, 1, list);
    EXPECT_EQ(answer, r.answer) << r.fen << " " << r.reply;
    if (answer != 255) EXPECT_EQ(list[0].SignedScore(), r.score) << r.fen << " " << r.reply;
  }
}

// The scorer sorts the legal replies first, the most dangerous leading.
TEST(QueenHunt, ScoresSortAscending) {
  auto root = BlackRoot("3k4/2b5/8/Q1b5/8/4R3/3P4/K7 b - -");
  TMove list[3] = {perftboards::Coord("c7b8"), perftboards::Coord("c5e3"), perftboards::Coord("d8c8")};
  ASSERT_EQ(ScoreAndSortBlackReplies(&root->board, 3, list), 2);
  EXPECT_EQ(MoveToCoordinates(list[0]), "c5e3");
  EXPECT_EQ(MoveToCoordinates(list[1]), "d8c8");
  EXPECT_EQ(list[2].SignedScore(), 127);  // c7b8 leaves the pin line
}

TEST(QueenHunt, StopRequestsEndTheSearch) {
  auto root = MakeRoot("4k3/8/8/Q7/8/8/7r/4K3 w - -", 6);
  TSolveControlState& control = root->problem.m_SolveControlState;
  control.ResetForRun();
  control.RaiseControlState(ControlStopRequested, int16_t(root->board.m_pWorkArea->m_shWorkerNumber + 1));
  EXPECT_TRUE(CanQueenWinRookOrMate(&root->board, 2));  // aimed at another worker
  control.ResetForRun();
  control.RequestStopAll();
  EXPECT_FALSE(CanQueenWinRookOrMate(&root->board, 2));  // aimed at all: no win reported
  control.ResetForRun();
}

// A long search stopped from another thread answers false promptly (with a black queen on the
// board it can find no win and runs for seconds unstopped).
TEST(QueenHunt, StopFromAnotherThread) {
  auto root = MakeRoot("8/8/3k4/8/8/3K4/8/q6Q w - -", 20);
  TSolveControlState& control = root->problem.m_SolveControlState;
  control.ResetForRun();
  bool answer = true;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] { answer = CanQueenWinRookOrMate(&root->board, 20); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  control.RequestStopAll();
  worker.join();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(answer);
  EXPECT_LT(elapsed, std::chrono::seconds(2));
  control.ResetForRun();
}

}  // namespace
