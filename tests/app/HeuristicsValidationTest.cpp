// The heuristics dialog's validation: conflicts, number fields, squares, key figure,
// key diagonal, FindForcedMate limits, quicker mate depth.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell/HeuristicsValidation.h"
#include "problems/Heuristics.h"
#include "board/ChessException.h"
#include "board/HeuristicBits.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "tests/app/ProblemFromFen.h"

using namespace tavrel::app;

using apptest::ProblemFromFen;

namespace {

// Controls with every box clear and the number fields at "0".
THeuristicsControls Base() {
  THeuristicsControls c;
  c.text[1420] = "0";
  c.text[1440] = "0";
  return c;
}

struct Case {
  const char* name;
  std::map<int, bool> checked;
  std::map<int, std::string> text;
  bool ok;
  const char* message;  // first message (prefix), or "" for none
};

TEST(HeuristicsValidation, EdgeTable) {
  g_nLanguageId = 1;
  // Black: king h8, pieces on e5 (knight), d4 (rook), f7 (pawn), b7 (bishop); White: king a1... rook a2.
  const std::string fen = "7k/1b3p2/8/4n3/3r4/8/R7/K7 w - -";
  const Case cases[] = {
      {"edge and ext edge together", {{1010, true}, {1030, true}}, {}, true, ""},
      {"edge conflicts", {{1010, true}, {1020, true}}, {}, false, "Conflict of heuristics (\"Don't let black king move\""},
      {"ext edge conflicts", {{1030, true}, {1031, true}}, {}, false, "Conflict of heuristics: select only one"},
      {"exceptions without the heuristic", {{1015, true}}, {}, false, "Heuristics 'Don't let black king move' is off"},
      {"corner 5 squares", {{1041, true}, {1043, true}}, {{1042, "5"}}, true, ""},
      {"corner 3 moves", {{1041, true}}, {{1042, "3"}}, false, "Invalid maximum distance from corner"},
      {"corner 0", {{1041, true}, {1043, true}}, {{1042, "0"}}, false, "Invalid maximum distance from corner"},
      {"corner -1", {{1041, true}}, {{1042, "-1"}}, false, "Invalid maximum distance from corner"},
      {"captures empty", {}, {{1420, ""}}, false, "Invalid number of figures to capture"},
      {"captures letter", {}, {{1420, "a"}}, false, "Invalid number of figures to capture"},
      {"captures 256", {}, {{1420, "256"}}, false, "Invalid number of figures to capture"},
      {"captures 2", {}, {{1420, " 2 "}}, true, ""},
      {"defer without a reason", {}, {{1440, "2"}}, false, "Defer check is meaningful only"},
      {"defer with captures", {}, {{1440, "2"}, {1420, "1"}}, true, ""},
      {"two lose options", {{1082, true}, {1084, true}}, {}, false, "Only one of additional options"},
      {"diagonal e5 black", {{1090, true}}, {{1091, "e5"}}, true, ""},
      {"diagonal with a letter", {{1090, true}}, {{1091, "Ne5"}}, true, ""},
      {"diagonal f7 off the diagonals", {{1090, true}}, {{1091, "f7"}}, false, "Improper field"},
      {"diagonal a2 white", {{1090, true}}, {{1091, "a2"}}, false, "Improper field"},
      {"diagonal bad text", {{1090, true}}, {{1091, "z9"}}, false, "Invalid piece (Black figure not let leave main diagonal)"},
      {"guards 1 and 3", {{1120, true}}, {{1131, "e5"}, {1133, "d4"}}, true, ""},
      {"guard 1 empty", {{1120, true}}, {{1133, "d4"}}, false, "Invalid piece (Figure not let unblock #1)"},
      {"guard on a white piece", {{1120, true}}, {{1131, "a2"}}, false, "Improper square: Figure not let unblock #1"},
      {"guard twice", {{1120, true}}, {{1131, "e5"}, {1132, "e5"}}, false, "Duplicate square: Figure not let unblock #2"},
      {"key figure rook a1 line to h8, rook d4", {{1190, true}}, {{1200, "a2"}}, false, "Invalid key white figure (pinned"},
      {"skip both", {{1174, true}, {1175, true}}, {}, false, "Only one of the checkboxes"},
      {"key line e", {{1300, true}}, {{1310, "e"}}, true, ""},
      {"key line i", {{1300, true}}, {{1310, "i"}}, false, "Invalid field Key line"},
      {"key diagonal c1 h6", {{1320, true}}, {{1330, "c1"}, {1340, "h6"}}, true, ""},
      {"key diagonal c1 h7", {{1320, true}}, {{1330, "c1"}, {1340, "h7"}}, false, "Invalid field Key diagonal"},
      {"ffm #3 two relaxations", {{1600, true}, {1611, true}, {1608, true}}, {{1631, "2"}}, true, ""},
      {"ffm #3 three relaxations", {{1600, true}, {1611, true}}, {{1631, "3"}}, false,
       "Number of heuristics relaxations for FFM is too large (max = 2 => #5)"},
      {"ffm empty count", {{1600, true}}, {{1631, ""}}, false, "Invalid value in field with number of heuristics"},
      {"ffm note", {{1600, true}}, {{1631, "1"}}, true, "Note: relaxation of heuristics is off"},
      {"quicker 7", {}, {{1626, "7"}}, true, ""},
      {"quicker 17", {}, {{1626, "17"}}, false, "Value of depth for quicker mate is out of range."},
      {"quicker 0", {}, {{1626, "0"}}, false, "Value of depth for quicker mate is out of range."},
      {"sea snake with ffm", {{1360, true}, {1600, true}}, {{1362, "e4"}, {1375, "e5"}, {1376, "e6"}}, false,
       "FindForcedMate cannot be used together with SeaSnake."},
      {"sea snake bad move", {{1360, true}}, {{1362, "e4"}, {1375, "e5"}, {1376, "e6"}, {1377, "Ra2-h2 Ra2-b3"}}, false,
       "Invalid move: \nSea snake: Only after\""},
      {"zugzwang bad move", {{1370, true}}, {{1371, "Ra2-a9"}}, false, "Invalid move for SH_ZUGZWANG"},
  };
  for (const Case& c : cases) {
    auto problem = ProblemFromFen(fen, 3);
    TChessboard* p = problem->GetStartPosition();
    THeuristicsControls controls = Base();
    for (const auto& [id, on] : c.checked) controls.checked[id] = on;
    for (const auto& [id, t] : c.text) controls.text[id] = t;
    THeuristicsSettings settings;
    std::vector<std::string> messages;
    EXPECT_EQ(ValidateHeuristics(p, controls, &settings, &messages), c.ok) << c.name;
    if (*c.message) {
      ASSERT_FALSE(messages.empty()) << c.name;
      EXPECT_EQ(messages.front().rfind(c.message, 0), 0u) << c.name << ": " << messages.front();
    } else {
      EXPECT_TRUE(messages.empty()) << c.name << ": " << (messages.empty() ? "" : messages.front());
    }
  }
}

TEST(HeuristicsValidation, StoredValues) {
  g_nLanguageId = 1;
  auto problem = ProblemFromFen("7k/1b3p2/8/4n3/3r4/8/R7/K7 w - -", 3);
  TChessboard* p = problem->GetStartPosition();
  THeuristicsControls c = Base();
  c.checked = {{1010, true}, {1030, true}, {1041, true}, {1120, true}, {1320, true}, {1600, true}, {1611, true}};
  c.text[1042] = "2";
  c.text[1131] = "e5";
  c.text[1133] = "Rd4";
  c.text[1330] = "c1";
  c.text[1340] = "h6";
  c.text[1631] = "0";
  c.text[1626] = "7";
  THeuristicsSettings s;
  std::vector<std::string> messages;
  ASSERT_TRUE(ValidateHeuristics(p, c, &s, &messages)) << messages.front();
  EXPECT_TRUE(p->m_nHeur & SH_KEEPKINGONTHEEDGE);
  EXPECT_TRUE(p->m_nHeur & SH_KEEPKINGWITHINEXTEDGE);
  EXPECT_EQ(s.cornerDistance, -2);
  EXPECT_EQ(s.unblockGuards, (std::vector<uint8_t>{SquareOf(4, 4), SquareOf(3, 3)}));
  EXPECT_EQ(p->m_aUnblockGuards[0], SquareOf(4, 4));
  EXPECT_EQ(p->m_aUnblockGuards[1], SquareOf(3, 3));
  EXPECT_EQ(p->m_aUnblockGuards[2], NoSquare);
  EXPECT_EQ(s.keyDiagonal, SquareOf(7, 5) * 256 + SquareOf(2, 0));
  EXPECT_EQ(s.heuristicsStage, 7);
  EXPECT_EQ(s.quickerMateDepth, 13);
  // Nothing checked: no heuristics, the pass without them.
  auto plain = ProblemFromFen("7k/8/8/8/8/8/R7/K7 w - -", 3);
  TChessboard* q = plain->GetStartPosition();
  q->m_nHeur = 0;
  ASSERT_TRUE(ValidateHeuristics(q, Base(), &s, &messages));
  EXPECT_EQ(q->m_nPass, 2);
}

TEST(HeuristicsValidation, KeyFigureFindsTheHeldPiece) {
  g_nLanguageId = 1;
  THeuristicsSettings s;
  std::vector<std::string> messages;
  // Rook a1, black king h8 on its diagonal: a black rook on d4 is held, a black bishop is not.
  auto rook = ProblemFromFen("7k/8/8/8/3r4/8/8/R3K3 w - -", 3);
  THeuristicsControls c = Base();
  c.checked[1190] = true;
  c.text[1200] = "a1";
  ASSERT_TRUE(ValidateHeuristics(rook->GetStartPosition(), c, &s, &messages)) << messages.front();
  EXPECT_EQ(s.keyPinnedSquare, SquareOf(3, 3));
  EXPECT_TRUE(s.keyFigureIsRook);
  auto bishop = ProblemFromFen("7k/8/8/8/3b4/8/8/R3K3 w - -", 3);
  EXPECT_FALSE(ValidateHeuristics(bishop->GetStartPosition(), c, &s, &messages));
  EXPECT_EQ(s.keyFigureSquare, 255);
}

// "Show": nothing selected is refused; otherwise the first pass is described, and a
// preliminary FindForcedMate pass keeps the king within the extended edge.
TEST(HeuristicsValidation, ShowDescribesThePasses) {
  g_nLanguageId = 1;
  auto problem = ProblemFromFen("7k/8/8/8/8/8/R7/K7 w - -", 3);
  TChessboard* p = problem->GetStartPosition();
  THeuristicsSettings s;
  std::vector<std::string> messages;
  std::string text;
  EXPECT_FALSE(DescribeSelectedHeuristics(p, Base(), &s, &text, &messages));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "No heuristics selected.");

  THeuristicsControls c = Base();
  c.checked = {{1020, true}};
  messages.clear();
  ASSERT_TRUE(DescribeSelectedHeuristics(p, c, &s, &text, &messages)) << (messages.empty() ? "" : messages.front());
  EXPECT_EQ(text.rfind("Pass 1: ", 0), 0u) << text;
  EXPECT_NE(text.size(), std::string("Pass 1: ").size());

  c.checked = {{1020, true}, {1600, true}, {1601, true}, {1623, true}};
  c.text[1631] = "0";
  messages.clear();
  ASSERT_TRUE(DescribeSelectedHeuristics(p, c, &s, &text, &messages)) << (messages.empty() ? "" : messages.front());
  EXPECT_TRUE(p->m_nHeur & SH_KEEPKINGWITHINEXTEDGE);
  EXPECT_FALSE(p->m_nHeur & SH_KEEPKINGONTHEEDGE);
  // The relaxation drops the FindForcedMate stage, then the rest in one step.
  EXPECT_EQ(text, "Pass 1: " + DescribeHeuristics(p, true) +
                      "\n\nPass 1b: SH_KEEPKINGWITHINEXTEDGE (CannotApplyDLFUDynamically)");
  EXPECT_NE(text.find("SH_KEEPKINGWITHINEXTEDGE"), std::string::npos) << text;
}

TEST(HeuristicsValidation, DialogTips) {
  ASSERT_NE(HeuristicsDialogTip(1010), nullptr);
  EXPECT_EQ(std::string(HeuristicsDialogTip(1010)).rfind("In a pass with this heuristics on checkmate is considered doubtful", 0), 0u);
  ASSERT_NE(HeuristicsDialogTip(1300), nullptr);
  ASSERT_NE(HeuristicsDialogTip(1320), nullptr);
  EXPECT_STREQ(HeuristicsDialogTip(1300), HeuristicsDialogTip(1320));
  ASSERT_NE(HeuristicsDialogTip(1255), nullptr);
  EXPECT_STREQ(HeuristicsDialogTip(1255), "Sort indications sometimes help to speed up solving.");
  EXPECT_EQ(HeuristicsDialogTip(1), nullptr);
}

}  // namespace
