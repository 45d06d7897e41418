#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "search/services/ReplyVerdicts.h"
#include "tests/search/MateOracle.h"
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
}

// A Black-to-move root of `plies` plies without heuristics.
searchtest::Root BlackRoot(const char* fen, int plies) {
  searchtest::Root root = copymake::Root(fen, plies);
  root->problem.m_shPlies = root->problem.m_shPlies2 = static_cast<uint16_t>(plies);
  root->board.m_nHeur = 0;
  root->board.m_nHeurParams = 0;
  root->board.m_nPass = 2;
  return root;
}

// The exact mate length (plies, odd) of a White-to-move position within cap plies; 0 none.
int OracleLength(TChessboard* p, int cap) {
  for (int k = 1; k <= cap; k += 2)
    if (oracle::WhiteMates(p, k)) return k;
  return 0;
}

TEST(ReplyVerdictsTest, TemporaryRegisterAnalysisAgreesWithTheOracle) {
  // Black to move with 6 plies: each reply leaves White 5 plies.
  const char* fens[] = {
      "k7/p7/2K5/8/8/8/8/7R b - - 0 1",      "k7/p7/2K5/8/8/8/6r1/7R b - - 0 1",
      "k7/p7/2K5/8/8/8/8/5b1R b - - 0 1",      "k7/p7/2K5/8/8/8/6n1/7R b - - 0 1",
      "k7/1p6/1K6/8/8/8/8/6QR b - - 0 1",     "7k/6pp/8/8/8/8/8/R5K1 b - - 0 1",
      "7k/6pp/8/8/8/8/1b6/R5K1 b - - 0 1",    "7k/5ppp/8/8/8/8/8/R5K1 b - - 0 1",
      "3k4/8/3K4/8/8/8/8/7R b - - 0 1",       "2k5/8/2K5/8/8/8/p7/7R b - - 0 1",
      "k7/8/1K6/8/8/8/8/7R b - - 0 1",        "6k1/5ppp/8/8/8/8/8/3R2K1 b - - 0 1",
  };
  int answered = 0, narrowed = 0;
  for (const char* fen : fens) {
    auto root = BlackRoot(fen, 6);
    TChessboard* b = &root->board;
    std::vector<TPlayedMove> list;
    const uint8_t r = AnalyseRepliesWithTemporaryRegister(b, &list, false);
    ASSERT_NE(r, 0) << fen;  // an empty register knows no escape
    if (r == 254) {
      EXPECT_TRUE(list.empty()) << fen;
      continue;
    }
    ASSERT_EQ(r, 1) << fen;
    ++answered;
    TMove legal[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(b, legal);
    std::vector<int> lengths(static_cast<size_t>(n));
    int longest = 0;
    for (int i = 0; i < n; ++i) {
      lengths[static_cast<size_t>(i)] = OracleLength(MakeChildByGenerators(b, legal[i]), b->m_shPliesLeft - 1);
      ASSERT_GT(lengths[static_cast<size_t>(i)], 0) << fen << " " << MoveToCoordinates(legal[i]);
      longest = std::max(longest, lengths[static_cast<size_t>(i)]);
    }
    int expected = 0;
    for (int i = 0; i < n; ++i) {
      bool listed = false;
      for (const TPlayedMove& m : list) listed = listed || SameMove(m.m_Move, legal[i]);
      EXPECT_EQ(listed, lengths[static_cast<size_t>(i)] == longest) << fen << " " << MoveToCoordinates(legal[i]);
      expected += lengths[static_cast<size_t>(i)] == longest;
    }
    EXPECT_EQ(static_cast<int>(list.size()), expected) << fen;
    narrowed += expected < n;
  }
  EXPECT_GT(answered, 3);
  EXPECT_GT(narrowed, 0);
}

TEST(ReplyVerdictsTest, TemporaryRegisterAnalysisEdges) {
  std::vector<TPlayedMove> list{TPlayedMove{copymake::Move("a2a3"), "a2-a3"}};
  // Two plies: no reply is tried, the list is emptied.
  auto shallow = BlackRoot("k7/p7/2K5/8/8/8/8/7R b - - 0 1", 2);
  EXPECT_EQ(AnalyseRepliesWithTemporaryRegister(&shallow->board, &list, false), 254);
  EXPECT_TRUE(list.empty());
  // Taking White's last piece: no verdict here, a refutation for the precalculated data.
  auto taking = copymake::Root("k7/8/1K6/8/8/8/8/6rR b - - 0 1", 4);
  EXPECT_EQ(AnalyseRepliesWithTemporaryRegister(&taking->board, &list, false), 254);
  EXPECT_EQ(AnalyseRepliesWithGlobalRegister(&taking->board, &list, false), 0);
  // A reply the register knows to escape refutes, and only it is listed.
  auto root = BlackRoot("k7/p7/2K5/8/8/8/8/7R b - - 0 1", 6);
  searchtest::SizeRegister(root.get());
  TChessboard* b = &root->board;
  TChessboard* afterA6 = CopyToChildSlot(b);
  TMove a6 = copymake::Move("a7a6");
  ASSERT_EQ(MakeBlackMove(afterA6, &a6, 0), BlackMoveMade);
  ASSERT_TRUE(root->problem.m_TempRegister.InsertPosition(afterA6, afterA6->m_shPliesLeft, false));
  list.clear();
  EXPECT_EQ(AnalyseRepliesWithTemporaryRegister(b, &list, false), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(MoveToCoordinates(list[0].m_Move), "a7a6");
  EXPECT_EQ(list[0].m_strText, "a7-a6");
}

// Lengths filed for the three king moves of a bare king (no quick mate after any of them).
uint8_t AnalyseWithFiledLengths(int plies, int a7, int b7, int b8, bool all, std::vector<TPlayedMove>* list) {
  auto root = BlackRoot("k7/8/8/8/8/8/8/K6R b - - 0 1", plies);
  searchtest::SizeRegister(root.get());
  TChessboard* b = &root->board;
  for (const auto& [move, length] : {std::pair<const char*, int>{"a8a7", a7}, {"a8b7", b7}, {"a8b8", b8}}) {
    TChessboard* c = CopyToChildSlot(b);
    TMove m = copymake::Move(move);
    EXPECT_EQ(MakeBlackMove(c, &m, 0), BlackMoveMade);
    EXPECT_TRUE(root->problem.m_TempRegister.InsertPosition(c, static_cast<uint16_t>(length), true));
  }
  return AnalyseRepliesWithTemporaryRegister(b, list, all);
}

TEST(ReplyVerdictsTest, TemporaryRegisterLengths) {
  std::vector<TPlayedMove> list;
  // The longest resistance is kept when no shorter mate is found for it.
  EXPECT_EQ(AnalyseWithFiledLengths(10, 9, 7, 7, false, &list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].m_strText, "Ka8-a7");
  // Two long lengths only two plies apart cannot be told apart: no verdict, in either mode.
  EXPECT_EQ(AnalyseWithFiledLengths(18, 17, 15, 15, false, &list), 254);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(AnalyseWithFiledLengths(18, 17, 15, 15, true, &list), 254);
  // One length: every reply is listed.
  EXPECT_EQ(AnalyseWithFiledLengths(18, 15, 15, 15, false, &list), 1);
  EXPECT_EQ(list.size(), 3u);
}

}  // namespace
