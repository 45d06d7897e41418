// The small dialogs without a window: register size, sort indications, entered move.
#include <gtest/gtest.h>

#include "app/shell/SmallDialogsModel.h"
#include "board/ChessException.h"
#include "board/Move.h"
#include "problems/Problem.h"

using namespace tavrel::app;

TEST(SmallDialogs, SaveRegisterSize) {
  g_nLanguageId = 1;
  const std::pair<const char*, int> good[] = {{"64", 64}, {"  64 ", 64}, {"5MB", 5}};
  for (const auto& [text, value] : good) {
    int mb = 32;
    std::string message;
    EXPECT_TRUE(ReadSaveRegisterSize(text, &mb, &message)) << text;
    EXPECT_EQ(mb, value);
  }
  for (const char* bad : {"0", "-3", "", "MB"}) {
    int mb = 32;
    std::string message;
    EXPECT_FALSE(ReadSaveRegisterSize(bad, &mb, &message)) << bad;
    EXPECT_EQ(message, "Invalid value");
    EXPECT_EQ(mb, 32);
  }
}

TEST(SmallDialogs, SortIndicationsAndEnteredMove) {
  TChessProblem problem;
  std::string message;
  EXPECT_TRUE(ApplySortIndicationsText(problem, "", &message));
  EXPECT_TRUE(problem.m_SortIndications.Empty());
  ASSERT_TRUE(ApplySortIndicationsText(problem, " Ng1-f3; ~e2-e4 ", &message)) << message;
  const std::string stored = problem.m_SortIndications.ToText();
  EXPECT_FALSE(stored.empty());
  EXPECT_FALSE(ApplySortIndicationsText(problem, "zz9-q0", &message));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(problem.m_SortIndications.ToText(), stored);

  TMove move = MakeMove(0, 0);
  EXPECT_FALSE(ReadEnteredMove("", &move, &message));
  EXPECT_EQ(move.from, move.to);
  ASSERT_TRUE(ReadEnteredMove("  Ng1-f3 ", &move, &message)) << message;
  EXPECT_EQ(MoveToCoordinates(move), "g1f3");
  ASSERT_TRUE(ReadEnteredMove("0-0", &move, &message));
  EXPECT_EQ(MoveToCoordinates(move), "e1g1");
}
