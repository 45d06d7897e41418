#include <gtest/gtest.h>

#include "search/moves/MakeMove.h"
#include "search/services/ReplyMateLength.h"
#include "tests/search/SearchRoots.h"

namespace {

TChessboard* After(TChessboard* b, const char* reply) {
  TChessboard* c = CopyToChildSlot(b);
  TMove m = copymake::Move(reply);
  EXPECT_EQ(MakeBlackMove(c, &m, 0), BlackMoveMade) << reply;
  return c;
}

TEST(ReplyMateLengthTest, Verdicts) {
  // A reply that leaves White a bare king: 0 at once.
  auto bare = copymake::Root("k7/8/1K6/8/8/8/8/6rR b - - 0 1", 12);
  EXPECT_EQ(ProbeBlackRepliesMateLength(&bare->board, 0), 0);
  // No legal reply: 1 when mated, 0 when stalemated.
  auto mated = copymake::Root("k6R/8/1K6/8/8/8/8/8 b - - 0 1", 12);
  EXPECT_EQ(ProbeBlackRepliesMateLength(&mated->board, 0), 1);
  auto stalemate = copymake::Root("k7/8/1Q6/8/8/8/8/K7 b - - 0 1", 12);
  EXPECT_EQ(ProbeBlackRepliesMateLength(&stalemate->board, 0), 0);

  // Every reply known in the temporary register: the longest mate.
  auto root = copymake::Root("k7/7p/1K6/8/8/8/8/7R b - - 0 1", 12);
  searchtest::SizeRegister(root.get());
  TChessboard* b = &root->board;
  auto& reg = root->problem.m_TempRegister;
  const struct {
    const char* reply;
    uint16_t plies;
  } known[] = {{"a8b8", 3}, {"h7h6", 5}, {"h7h5", 7}};
  // Nothing known and no quick test below 3 plies: undetermined.
  EXPECT_EQ(ProbeBlackRepliesMateLength(b, 1), -1);
  for (const auto& k : known) ASSERT_TRUE(reg.InsertPosition(After(b, k.reply), k.plies, true));
  EXPECT_EQ(ProbeBlackRepliesMateLength(b, 0), 7);
  // A limit below the longest known mate leaves that reply to the quick tests.
  EXPECT_EQ(ProbeBlackRepliesMateLength(b, 5), 5);
  // A reply known to escape: 0.
  reg.Clear(1, true);
  ASSERT_TRUE(reg.InsertPosition(After(b, "h7h6"), 11, false));
  EXPECT_EQ(ProbeBlackRepliesMateLength(b, 0), 0);
}

TEST(ReplyMateLengthTest, QuickTestsWithoutTheRegister) {
  // Every reply is mated within two moves: the quick tests answer 5 for each.
  auto root = copymake::Root("k7/6p1/1K6/8/8/8/8/7R b - - 0 1", 8);
  EXPECT_EQ(ProbeBlackRepliesMateLength(&root->board, 0), 5);
}

}  // namespace
