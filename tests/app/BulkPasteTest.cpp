// Bulk paste: splitting, the record filter and the command with a scripted solver
// and with the real brute-force solver.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/shell/BoardView.h"
#include "app/shell/BulkPaste.h"
#include "app/shell/CollectionState.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"
#include "problems/Variant.h"
#include "tests/TestSquares.h"

using namespace tavrel::app;

namespace {

TEST(BulkPasteSplit, SeparatorsInOrder) {
  struct Case {
    const char* text;
    TBulkSeparator kind;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a>>b>>", TBulkSeparator::Listing, {"a", "b", ""}},
      {"x\\begin{diagram}y", TBulkSeparator::Latex, {"x", "y"}},
      {"a>>b\\begin{diagram}c", TBulkSeparator::Listing, {"a", "b\\begin{diagram}c"}},
      {"a\n---\nb\n---\n", TBulkSeparator::Olv, {"a\n", "b\n", ""}},
      {"A - P1 - P2", TBulkSeparator::Listing, {"A", "P1", "P2"}},
      {"just one", TBulkSeparator::Listing, {"just one"}},
  };
  for (const Case& c : cases) {
    TBulkSeparator kind = TBulkSeparator::Latex;
    EXPECT_EQ(SplitBulkPasteText(c.text, &kind), c.pieces) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

TEST(BulkPasteSplit, RecordsHoldingPositions) {
  const std::pair<const char*, bool> cases[] = {
      {"7k/8/6K1/8/8/8/8/R7 w", true},
      {"x 7k/8/6K1/8/8/8/8/R7 and more text", true},
      {"%\\fen{7k/8/6K1/8/8/8/8/R7}", true},
      {"x 7k/8/6K1/8/8/8/8/R7", true},
      {"7k/8/6K1/8/8/8/8/R6", false},
      {"white: [Ke1]\nblack: [Ke8]", true},
      {"white: [Ke1]", false},
      {"", false},
  };
  for (const auto& [text, holds] : cases) EXPECT_EQ(BulkRecordHoldsPosition(text), holds) << text;
  EXPECT_NE(BulkPasteConfirmText(1, 6, 4, true).find("#6\n(number of candidate problems to verify: 4)"),
            std::string::npos);
  EXPECT_NE(BulkPasteConfirmText(1, 6, 4, true).find(".olv data format detected"), std::string::npos);
  EXPECT_EQ(BulkPasteConfirmText(1, 6, 4, false).find(".olv"), std::string::npos);
}

std::string Latex(const std::string& board, int moves, int id, const char* award = nullptr) {
  std::string text = "\n% PDB-ID: P" + std::to_string(1000000 + id) + "\n%\\fen{" + board +
                     "}\n\\author{Abc, Def}\n\\year{1999}\n\\stip{\\#" + std::to_string(moves) + "}\n";
  if (award) text += std::string("\\award{") + award + "}\n";
  return text + "\\end{diagram}\n";
}

std::string Diagrams(const std::vector<std::string>& records) {
  std::string text = "Award report\n";
  for (const std::string& r : records) text += "\\begin{diagram}" + r;
  return text;
}

const char* kFile =
    "1 #2\n{ Description: first\n FEN: kbK5/pp6/1P6/8/8/8/8/R7 }\n\n"
    "2 #3\n{ Description: current\n FEN: 7k/8/6K1/8/8/8/8/4R3 }\n";

struct BulkPasteTest : ::testing::Test {
  TProblemCollection collection;
  TBoardView view;
  std::vector<std::string> informed, asked;
  std::vector<std::pair<std::string, int>> solved;  // board, plies
  std::map<std::pair<std::string, int>, std::vector<TMove>> keys;
  int saves = 0;
  bool answer = true;

  void SetUp() override {
    TProblemMap problems;
    ReadProblemFileText(kFile, "t.cp", problems);
    for (auto& [number, problem] : problems) collection.m_mapProblems[number] = problem.release();
    Show(2);
  }
  void Show(int32_t number) {
    TChessProblem* p = collection.m_mapProblems.at(number);
    p->m_pCurrent = p->GetStartPosition();
    view.SetProblem(p);
  }
  TBulkPasteServices Services() {
    TBulkPasteServices s;
    s.ask = [this](const std::string& t) {
      asked.push_back(t);
      return answer;
    };
    s.inform = [this](const std::string& t) { informed.push_back(t); };
    s.solve = [this](TChessProblem& p) {
      EXPECT_TRUE(p.m_nOptions & OPT_StopOnDual);
      const std::string board = GetFen(p.GetStartPosition(), true);
      solved.emplace_back(board, p.m_shPlies);
      return keys[{board, p.m_shPlies}];
    };
    s.newProblem = [this]() {
      const int32_t number = LastVisibleProblemNumber(collection) + 1;
      TChessProblem* p = NewDefaultProblem(number);
      collection.m_mapProblems[number] = p;
      view.SetProblem(p);
      return p;
    };
    s.save = [this]() {
      ++saves;
      return true;
    };
    return s;
  }
  TChessProblem& P(int32_t n) { return *collection.m_mapProblems.at(n); }
};

const TMove kKey{Sq("e1"), Sq("e8"), 0, 0};

TEST_F(BulkPasteTest, OnlySoundNewCompositionsBecomeProblems) {
  const std::string current = "7k/8/6K1/8/8/8/8/4R3";
  keys[{current, 3}] = {kKey};                                                     // unique, no shorter mate
  keys[{"7k/8/6K1/8/8/8/8/1R6", 3}] = {TMove{Sq("b1"), Sq("b8"), 0, 0}, kKey};   // dual
  keys[{"7k/8/6K1/8/8/8/8/2R5", 3}] = {TMove{Sq("c1"), Sq("c8"), 0, 0}};         // also mates in 1
  keys[{"7k/8/6K1/8/8/8/8/2R5", 1}] = {TMove{Sq("c1"), Sq("c8"), 0, 0}};
  keys[{"7k/8/6K1/8/8/8/8/5R2", 1}] = {TMove{Sq("f1"), Sq("f8"), 0, 0}};         // unique #1
  const std::string text = Diagrams({Latex(current, 2, 1), Latex("7k/8/6K1/8/8/8/8/1R6", 2, 2),
                                     Latex("7k/8/6K1/8/8/8/8/2R5", 2, 3), Latex("7k/8/6K1/8/8/8/8/3R4", 7, 4),
                                     Latex("kbK5/pp6/1P6/8/8/8/8/R7", 2, 5), Latex("7k/8/6K1/8/8/8/8/7R", 1, 6),
                                     Latex("7k/8/6K1/8/8/8/8/5R2", 1, 7)});
  const TBulkPasteResult r = RunBulkPaste(view, collection, text, false, 6, 1, Services());
  EXPECT_EQ(r.kind, TBulkPasteResult::Kind::Added);
  EXPECT_EQ(r.candidates, 7u);
  EXPECT_EQ(r.accepted, 2u);
  // The #7, the board of problem 1 and the position with Black in check never reach the solver.
  const std::vector<std::pair<std::string, int>> expected = {{current, 3},
                                                             {current, 1},
                                                             {"7k/8/6K1/8/8/8/8/1R6", 3},
                                                             {"7k/8/6K1/8/8/8/8/2R5", 3},
                                                             {"7k/8/6K1/8/8/8/8/2R5", 1},
                                                             {"7k/8/6K1/8/8/8/8/5R2", 1}};
  EXPECT_EQ(solved, expected);
  ASSERT_EQ(collection.m_mapProblems.size(), 3u);
  EXPECT_EQ(GetFen(P(2).GetStartPosition(), true), current);
  EXPECT_EQ(P(2).m_shPlies, 3);
  EXPECT_EQ(P(2).m_wsDescription, "Def Abc, 1999, P1000001");
  ASSERT_EQ(P(2).m_Variants.count("Main variant"), 1u);
  EXPECT_EQ(P(2).m_Variants.at("Main variant").m_Moves.at(0).m_sText, "Re1-e8");
  EXPECT_EQ(GetFen(P(3).GetStartPosition(), true), "7k/8/6K1/8/8/8/8/5R2");
  EXPECT_EQ(P(3).m_shPlies, 1);
  EXPECT_EQ(P(3).m_Variants.at("Main variant").m_Moves.at(0).m_sText, "Rf1-f8");
  EXPECT_EQ(GetFen(P(1).GetStartPosition(), true), "kbK5/pp6/1P6/8/8/8/8/R7");
  EXPECT_EQ(saves, 1);
  ASSERT_FALSE(informed.empty());
  EXPECT_EQ(informed.back(), "2 new problem(s) added.");
  EXPECT_EQ(P(2).m_nOptions & OPT_StopOnDual, 0u);
  EXPECT_FALSE(g_bBulkPastePending);
}

TEST_F(BulkPasteTest, RefusalsAndNothingAcceptedLeaveTheProblemAsItWas) {
  const std::string before = GetFen(P(2).GetStartPosition(), false);
  const std::string text = Diagrams({Latex("7k/8/6K1/8/8/8/8/1R6", 2, 2), Latex("7k/8/6K1/8/8/8/8/2R5", 3, 3, "2. Preis")});
  // Nothing solves: the problem keeps its position, stipulation and description.
  TBulkPasteResult r = RunBulkPaste(view, collection, text, false, 6, 1, Services());
  EXPECT_EQ(r.kind, TBulkPasteResult::Kind::NoneAccepted);
  EXPECT_EQ(GetFen(P(2).GetStartPosition(), false), before);
  EXPECT_EQ(P(2).m_shPlies, 5);
  EXPECT_EQ(P(2).m_wsDescription, "current");
  EXPECT_EQ(informed.back(), BulkPasteNoneAcceptedText());
  EXPECT_EQ(saves, 0);

  // Prized only: the composition without an award is not solved.
  solved.clear();
  RunBulkPaste(view, collection, text, true, 6, 1, Services());
  ASSERT_EQ(solved.size(), 1u);
  EXPECT_EQ(solved[0].first, "7k/8/6K1/8/8/8/8/2R5");

  // One record, an empty text, Cancel at the confirmation.
  EXPECT_EQ(RunBulkPaste(view, collection, Diagrams({Latex("7k/8/6K1/8/8/8/8/1R6", 2, 2)}), false, 6, 1, Services()).kind,
            TBulkPasteResult::Kind::NotDivided);
  EXPECT_EQ(informed.back(), BulkPasteNotDividedText());
  EXPECT_EQ(RunBulkPaste(view, collection, "   ", false, 6, 1, Services()).kind, TBulkPasteResult::Kind::Empty);
  answer = false;
  solved.clear();
  EXPECT_EQ(RunBulkPaste(view, collection, text, false, 6, 1, Services()).kind, TBulkPasteResult::Kind::Cancelled);
  EXPECT_TRUE(solved.empty());
  // Not the last problem: No ends the command before anything is read.
  asked.clear();
  Show(1);
  EXPECT_EQ(RunBulkPaste(view, collection, text, false, 6, 1, Services()).kind, TBulkPasteResult::Kind::Declined);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], BulkPasteNotLastQuestion(1));
  // A running problem is refused.
  Show(2);
  view.isRunning = [] { return true; };
  EXPECT_EQ(RunBulkPaste(view, collection, text, false, 6, 1, Services()).kind, TBulkPasteResult::Kind::Refused);
  EXPECT_EQ(collection.m_mapProblems.size(), 2u);
}

TEST_F(BulkPasteTest, OlvRecordsGetTheDatabaseSource) {
  const std::string text =
      "---\n#1\n- Abc, Def\nwhite: [Kg6, Rf1]\nblack: [Kh8]\n---\n#1\n- Abc, Def\nwhite: [Kg6, Ra1, Rb1]\n"
      "black: [Kh8]\n";
  keys[{"7k/8/6K1/8/8/8/8/5R2", 1}] = {TMove{Sq("f1"), Sq("f8"), 0, 0}};
  const TBulkPasteResult r = RunBulkPaste(view, collection, text, false, 6, 1, Services());
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(asked.back().find(".olv data format detected"), std::string::npos);
  EXPECT_EQ(r.accepted, 1u);
  EXPECT_EQ(P(2).m_wsDescription, "Def Abc, yacpdb");
}

// The real solver: a sound #1 is taken, a #1 with two keys is not.
TEST_F(BulkPasteTest, BruteForceSolverDecides) {
  const std::string text =
      Diagrams({Latex("7k/8/6K1/8/8/8/8/5R2", 1, 1), Latex("7k/8/6K1/8/8/8/8/RR6", 1, 2)});
  TBulkPasteServices s = Services();
  s.solve = [](TChessProblem& p) {
    const std::unique_ptr<TChessProblem> copy = CopyForSolving(p);
    EXPECT_TRUE(copy->m_nOptions & OPT_StopOnDual);
    EXPECT_EQ(GetFen(copy->GetStartPosition(), true), GetFen(p.GetStartPosition(), true));
    return SolveCompositionByBruteForce(*copy, 1);
  };
  const TBulkPasteResult r = RunBulkPaste(view, collection, text, false, 6, 1, s);
  EXPECT_EQ(r.kind, TBulkPasteResult::Kind::Added);
  EXPECT_EQ(r.accepted, 1u);
  EXPECT_EQ(GetFen(P(2).GetStartPosition(), true), "7k/8/6K1/8/8/8/8/5R2");
  EXPECT_EQ(P(2).m_Variants.at("Main variant").m_Moves.at(0).m_sText, "Rf1-f8");
}

}  // namespace
