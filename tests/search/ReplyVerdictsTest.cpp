#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "search/services/ReplyVerdicts.h"
#include "tests/search/SearchRoots.h"

namespace {

// Plays the moves from the root; the last position reached (null when a move was refused).
TChessboard* PlayMoves(TChessboard* root, std::initializer_list<const char*> moves) {
  TChessboard* p = root;
  for (const char* m : moves) {
    TChessboard* child = nullptr;
    if (copymake::Play(p, m, &child) == 0) return nullptr;
    p = child;
  }
  return p;
}

TEST(ReplyVerdictsTest, RightsFollowFromBoard) {
  const struct {
    const char* fen;
    int plies;
    std::vector<const char*> line;
    bool follows;
  } cases[] = {
      {"r3k2r/p7/8/8/8/8/8/R3K2R w KQkq - 0 1", 9, {}, true},
      {"r3k2r/p7/8/8/8/8/8/R3K2R w KQkq - 0 1", 9, {"e1d1"}, true},
      {"r3k2r/p7/8/8/8/8/8/R3K2R w KQkq - 0 1", 9, {"e1d1", "a7a6", "d1e1", "a6a5"}, false},
      {"r3k2r/p7/8/8/8/8/8/R3K2R w KQkq - 0 1", 9, {"h1h2", "a7a6", "h2h1", "a6a5"}, false},
      {"r3k2r/p7/8/8/8/8/8/R3K2R w KQkq - 0 1", 9, {"h1h2", "a7a6", "h2h1", "a8b8", "h1h2", "b8a8"}, false},
      {"r3k2r/p7/8/8/8/8/P7/R3K2R w KQkq - 0 1", 9, {"a2a3", "a7a6"}, true},
      // The start position denies a right its squares suggest.
      {"r3k2r/p7/8/8/8/8/P7/R3K2R w Qkq - 0 1", 9, {"a2a3", "a7a6"}, false},
      {"r3k2r/p7/8/8/8/8/P7/R3K2R w Qkq - 0 1", 9, {}, true},
      // En passant: a legal capture after the double step makes the board insufficient.
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", 8, {"d7d5"}, false},
      {"4k3/3p4/8/K3P2r/8/8/8/8 b - - 0 1", 8, {"d7d5"}, true},   // the capture would expose the king
      {"4k3/3p4/8/8/4P3/8/8/4K3 b - - 0 1", 8, {"d7d5"}, true},   // no pawn beside
      {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", 9, {"e2e4"}, false},
      {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", 9, {"e2e3"}, true},
  };
  for (const auto& c : cases) {
    auto root = copymake::Root(c.fen, c.plies);
    TChessboard* p = &root->board;
    for (const char* m : c.line) {
      TChessboard* child = nullptr;
      ASSERT_NE(copymake::Play(p, m, &child), 0) << c.fen << " " << m;
      p = child;
    }
    EXPECT_EQ(RightsFollowFromBoard(p), c.follows) << c.fen << " after " << c.line.size() << " moves";
  }
}

TEST(ReplyVerdictsTest, RepliesKnownInTheRegister) {
  auto root = searchtest::MakeRoot("k7/p7/1K6/8/8/8/8/7R w - - 0 1", 2);
  searchtest::SizeRegister(root.get());
  // Black to move after a waiting white move.
  TChessboard* b = PlayMoves(&root->board, {"b6c6"});
  ASSERT_NE(b, nullptr);
  const TMove a6 = copymake::Move("a7a6"), a5 = copymake::Move("a7a5");
  EXPECT_FALSE(IsReplyKnownMated(b, a6));
  // File a mate for the position after ...a6.
  TChessboard* afterA6 = CopyToChildSlot(b);
  TMove m = a6;
  ASSERT_EQ(MakeBlackMove(afterA6, &m, 0), BlackMoveMade);
  ASSERT_TRUE(root->problem.m_TempRegister.InsertPosition(afterA6, afterA6->m_shPliesLeft, true));
  EXPECT_TRUE(IsReplyKnownMated(b, a6));
  EXPECT_FALSE(IsReplyKnownMated(b, a5));
  EXPECT_FALSE(IsReplyKnownMated(b, copymake::Move("a8a7")));  // illegal: own pawn
}

TEST(ReplyVerdictsTest, OnlyReplyPreventingShortMate) {
  // Only Nh3 closes the h-file against Rh8.
  auto one = copymake::Root("k7/1p6/1K6/8/8/8/8/6nR b - - 0 1", 2);
  TMove out{};
  EXPECT_EQ(FindOnlyReplyPreventingShortMate(&one->board, &out), 1);
  EXPECT_EQ(MoveToCoordinates(out), "g1h3");
  // Rxh1 and Rg8 both prevent it.
  auto two = copymake::Root("k7/1p6/1K6/8/8/8/8/6rR b - - 0 1", 2);
  EXPECT_EQ(FindOnlyReplyPreventingShortMate(&two->board, &out), 0);
  // Every reply is mated at once.
  auto none = copymake::Root("k7/1p6/1K6/8/8/8/8/7R b - - 0 1", 2);
  EXPECT_EQ(FindOnlyReplyPreventingShortMate(&none->board, &out), 0);
}

TEST(ReplyVerdictsTest, GlobalRegisterAnalysis) {
  // Taking White's last piece refutes: White can no longer mate.
  auto root = copymake::Root("k7/8/1K6/8/8/8/8/6rR b - - 0 1", 4);
  std::vector<TPlayedMove> list;
  EXPECT_EQ(AnalyseRepliesWithGlobalRegister(&root->board, &list, false), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(MoveToCoordinates(list[0].m_Move), "g1h1");
  EXPECT_EQ(list[0].m_strText, "Rg1:h1");
  // Without precalculated data the answer is undecided.
  auto open = copymake::Root("k7/p7/2K5/8/8/8/8/7R b - - 0 1", 4);
  list.clear();
  EXPECT_EQ(AnalyseRepliesWithGlobalRegister(&open->board, &list, false), -1);
  EXPECT_TRUE(list.empty());
  // More than seven men: not asked.
  auto crowded = copymake::Root("k7/ppp5/4K3/8/8/8/PP6/7R b - - 0 1", 4);
  EXPECT_EQ(AnalyseRepliesWithGlobalRegister(&crowded->board, &list, false), -1);
  // Under the single-queen mate (a variant recorded) eight men are analysed all the same.
  auto single = copymake::Root("k7/ppp5/4K3/8/8/8/p7/6rR b - - 0 1", 4);
  list.clear();
  EXPECT_EQ(AnalyseRepliesWithGlobalRegister(&single->board, &list, false), -1);
  single->board.m_pWorkArea->m_nSingleQueenMateVariant = 0;
  EXPECT_EQ(AnalyseRepliesWithGlobalRegister(&single->board, &list, false), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(MoveToCoordinates(list[0].m_Move), "g1h1");
}

}  // namespace
