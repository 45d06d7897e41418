// Clipboard texts of problems: copy, paste, the move marker of positions below the start,
// and errors that leave everything as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "board/ChessException.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemText.h"

namespace {

std::string BoardPart(const TChessboard* b) {
  char buffer[128];
  WriteFen(b, buffer, true, 1);
  std::string s = buffer;
  return s.substr(0, s.find(' '));
}

void SetUpProblem(TChessProblem* p, const std::string& fen, int moves, const std::string& description) {
  TChessboard* start = p->GetStartPosition();
  ASSERT_TRUE(ParseFen(start, fen, nullptr, nullptr, true));
  start->m_shPliesLeft = start->m_shPliesAtRoot = static_cast<uint16_t>(2 * moves - 1);
  p->SetStipulationMoves(moves);
  p->m_wsDescription = description;
}

TEST(ProblemText, CopyThenPasteGivesTheProblemBack) {
  TChessProblem source;
  SetUpProblem(&source, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 3, "P. Morphy \xC5\x9B");
  source.m_Tags = {"classic", "rook sacrifice"};
  source.m_wsPinnedRegisterPath = "SavedTmpRegisterData/morphy.tmpReg";
  source.m_nPinnedRegisterNumber = 4;
  const std::string text = ProblemToText(source.GetStartPosition(), true, true, true);
  EXPECT_EQ(text.substr(0, 3), "#3\n");
  EXPECT_NE(text.find("{  Description: P. Morphy \xC5\x9B\n  FEN: kbK5/pp6/1P6/8/8/8/8/R7\n}"), std::string::npos) << text;
  EXPECT_NE(text.find("//@tmpreg=4,SavedTmpRegisterData/morphy.tmpReg\n"), std::string::npos);

  TChessProblem target;
  SetUpProblem(&target, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 5, "");
  const std::string description = ParseProblemText(target.GetStartPosition(), text);
  EXPECT_EQ(description, "P. Morphy \xC5\x9B");
  EXPECT_EQ(BoardPart(target.GetStartPosition()), "kbK5/pp6/1P6/8/8/8/8/R7");
  EXPECT_EQ(target.m_shPlies, 5);
  EXPECT_EQ(target.m_Tags, source.m_Tags);
  EXPECT_EQ(target.m_wsPinnedRegisterPath, source.m_wsPinnedRegisterPath);
  EXPECT_EQ(target.m_nPinnedRegisterNumber, 4);
  target.m_wsDescription = description;
  EXPECT_EQ(ProblemToText(target.GetStartPosition(), true, true, true), text);
}

TEST(ProblemText, PiecesListsAndErrorsRestoreEverything) {
  TChessProblem p;
  SetUpProblem(&p, "8/8/8/8/8/8/8/K6k w - - 0 1", 4, "kept");
  p.m_Tags = {"mine"};
  TChessboard* start = p.GetStartPosition();
  EXPECT_EQ(ParseProblemText(start, "#2 { W: Ke1, Qd1 B: Ke8 }"), "");
  EXPECT_EQ(BoardPart(start), "4k3/8/8/8/8/8/8/3QK3");
  EXPECT_EQ(p.m_shPlies, 3);
  EXPECT_TRUE(p.m_Tags.empty());  // the text had none

  p.m_Tags = {"mine"};
  const std::string before = BoardPart(start);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"#2 { W: Ke1, Ke1 B: Ke8 }", "Square e1 already occupied."},
      {"#2 { FEN: 8/8/8 }", "Illegal number of kings."},
      {"s#2 { FEN: 8/8/8 }", "Invalid chessboard definition"},
      {"2 #2 { W: Ke1 B: Ke8 }", "Invalid chessboard definition"},
      {"#2 W: Ke1 B: Ke8 }", "Opening bracket expected."},
      {"#2 { W: Ke1 B: Ke8", "Unexpected end of file."},
      {"#2 { W: Ke1 B: Ke8 ]", "Closing bracket expected."},
      {"#2 { X: Ke1 }", "White figures identifier expected (W, WH or WHITE)."},
      {"#2 { W: Ke9 B: Ke8 }", "White figure position is invalid: KE9"},
  };
  for (const Case& c : cases) {
    try {
      ParseProblemText(start, c.text);
      ADD_FAILURE() << c.text;
    } catch (const ChessException& ex) {
      EXPECT_NE(std::string(ex.what()).find(c.message), std::string::npos) << c.text << ": " << ex.what();
    }
    EXPECT_EQ(BoardPart(start), before) << c.text;
    EXPECT_EQ(p.m_Tags, std::set<std::string>{"mine"}) << c.text;
    EXPECT_EQ(start->m_shPliesAtRoot, 3) << c.text;
  }
}

TEST(ProblemText, MoveMarkersOfPositionsBelowTheStart) {
  EXPECT_EQ(DescriptionWithMoveMarker("Study", 3, 2), "After 1* move(s): Study");
  EXPECT_EQ(DescriptionWithMoveMarker("Study", 3, 1), "After 1 move(s): Study");
  EXPECT_EQ(DescriptionWithMoveMarker("After 2* move(s): Study", 5, 3), "After 3* move(s): Study");
  EXPECT_EQ(DescriptionWithMoveMarker("x After 2 moves: Study", 5, 4), "After 3* move(s): Study");
  EXPECT_EQ(DescriptionWithMoveMarker("After 0 move(s): S", 3, 2), "After 1* move(s): After 0 move(s): S");
  EXPECT_EQ(MovesMarkerPlies("After 1a move(s): S"), 0);
  const std::string longText(600, 'd');
  EXPECT_EQ(DescriptionWithMoveMarker(longText, 3, 2).size(), 512u);

  TChessProblem p;
  SetUpProblem(&p, "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2, "Morphy");
  TChessboard* start = p.GetStartPosition();
  TChessboard below = *start;
  below.m_shPliesLeft = 2;
  const std::string text = ProblemToText(&below, true, true, true);
  EXPECT_EQ(text.substr(0, 3), "#2\n");
  EXPECT_NE(text.find("Description: After 1* move(s): Morphy\n"), std::string::npos) << text;

  PieceCode squares[64];
  std::memcpy(squares, start->m_aBoard, 64);
  const std::string selected = PositionAfterMovesToText(squares, 2, 3, "Line");
  EXPECT_NE(selected.find("#2\n"), std::string::npos) << selected;
  EXPECT_NE(selected.find("Description: After 1 move(s): Line\n"), std::string::npos) << selected;
}

}  // namespace
