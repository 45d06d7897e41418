// Copy and paste as text without a window: cleaning of pasted move lists, the slash-less
// board, figurine glyphs, move lists played on, positions and problem texts pasted.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/shell/BoardView.h"
#include "app/shell/CollectionSearch.h"
#include "app/shell/Paste.h"
#include "board/ChessException.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemFile.h"
#include "problems/Variant.h"
#include <algorithm>
#include "problems/SetUp.h"
#include "search/boardview/MadeMoves.h"
#include "tests/TestSquares.h"
#include "search/RunControl.h"
#include "platform/UiHook.h"
#include "tests/app/ProblemFromFen.h"
#include <mutex>
#include <thread>
#include <vector>

using namespace tavrel::app;

using apptest::ProblemFromFen;

namespace {

const char* const kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST(PasteTexts, CleanedMoveLists) {
  const std::pair<const char*, const char*> cases[] = {
      {"1. e2-e4! e7-e5 2. Qh5?", " e2-e4 e7-e5  Qh5"},
      {"12. ... Nf6", "  Nf6"},
      {"12...Nf6", "..Nf6"},
      {"1.e4 (1.d4 d5) e5", "e4  e5"},
      {"0-0 Rxe8+ Qh7#", "0-0 Re8 Qh7"},
      {"1. e4\r\n\te5", " e4   e5"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanPastedMoveText(in), out) << in;
}

TEST(PasteTexts, BoardWithoutSlashes) {
  EXPECT_EQ(CheckFenBoard("k7888888K7"), "k7/8/8/8/8/8/8/K7");
  EXPECT_EQ(CheckFenBoard("rnbqkbnrpppppppp8888PPPPPPPPRNBQKBNR"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
  for (const char* bad : {"", "k7888889K7", "k8888888K7", "k7/888888K7", "k788888K7", "x7888888K7", "k7888888K71"})
    EXPECT_EQ(CheckFenBoard(bad), "") << bad;
  EXPECT_EQ(ReplaceFigurineGlyphs("\u2658f3 \u2655\u00D7d7 \u265E"), "Nf3 Q:d7 \u265E");
}

TEST(PasteTexts, MoveListsPlayedOn) {
  auto problem = ProblemFromFen(kInitial, 3);
  std::string error;
  TChessboard* p = ApplyPastedMoveText(problem->GetStartPosition(),
                                       CleanPastedMoveText("1. e2-e4! e7-e5 2. Qh5?"), &error);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MadeMovesToText(p, false, false), "1. e2-e4 e7-e5 2. Qd1-h5 ");
  EXPECT_EQ(MadeMovesToText(p, true, false), "1. e4 e5 2. Qh5 ");
  // Longer than the stipulation.
  EXPECT_EQ(ApplyPastedMoveText(problem->GetStartPosition(), "e4 e5 Qh5 Nc6 Bc4 Nf6", &error), nullptr);
  EXPECT_EQ(error, "Stipulation too low to make all the moves");
  EXPECT_EQ(ApplyPastedMoveText(problem->GetStartPosition(), "e4 e6 Qh5 Nz6", &error), nullptr);
  EXPECT_EQ(error, "");
  // A mate at the end is marked "x", a check "+".
  auto mate = ProblemFromFen("7k/8/5K2/8/8/8/8/6Q1 w - -", 1);
  TChessboard* m = ApplyPastedMoveText(mate->GetStartPosition(), "Qg7", &error);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MadeMovesToText(m, true, false), "1. Qg7x ");
  EXPECT_EQ(MadeMovesToText(m, true, true), "1. Qg7+ ");
}

// The engine's copy of its line goes through the UI hook's clipboard, from any thread.
class TClipboardUi : public platform::UiHook {
 public:
  void ShowMessage(const std::string&, const std::string&, platform::MessageKind) override {}
  platform::Answer Ask(const std::string&, const std::string&, bool, platform::Answer a) override { return a; }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }
  bool CopyText(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex);
    texts.push_back(text);
    return accept;
  }
  std::mutex mutex;
  std::vector<std::string> texts;
  bool accept = true;
};

TEST(PasteTexts, EngineLineCopiedThroughTheUiHook) {
  auto problem = ProblemFromFen(kInitial, 3);
  std::string error;
  const TChessboard* line = ApplyPastedMoveText(problem->GetStartPosition(), "e4 e5 Qh5", &error);
  ASSERT_NE(line, nullptr);
  // The console fallback has no clipboard: nothing is claimed as copied.
  EXPECT_FALSE(CopyMadeMovesToClipboard(line));
  TClipboardUi ui;
  platform::UiHook* previous = platform::SetUiHook(&ui);
  bool copied = false;
  std::thread engine([&] { copied = CopyMadeMovesToClipboard(line); });
  engine.join();
  EXPECT_TRUE(copied);
  ui.accept = false;
  EXPECT_FALSE(CopyMadeMovesToClipboard(line));
  EXPECT_FALSE(CopyMadeMovesToClipboard(nullptr));
  platform::SetUiHook(previous);
  // Full notation and no mate mark: the line is being solved.
  ASSERT_EQ(ui.texts.size(), 2u);
  EXPECT_EQ(ui.texts[0], "1. e2-e4 e7-e5 2. Qd1-h5 ");
}

struct PasteCase {
  const char* text;
  TPasteOutcome::Kind kind;
  const char* board;  // board part of the start position afterwards
};

TEST(PasteTexts, PositionsPasted) {
  const PasteCase cases[] = {
      {"k7/8/8/8/8/8/8/K6R w - - 0 1", TPasteOutcome::Kind::Fen, "k7/8/8/8/8/8/8/K6R"},
      {"  k7/8/1K6/8/8/8/8/7R  ", TPasteOutcome::Kind::Fen, "k7/8/1K6/8/8/8/8/7R"},
      {"k7888888K7", TPasteOutcome::Kind::FenBoard, "k7/8/8/8/8/8/8/K7"},
      {"12 #3\n{\n\tDescription: pasted\n\tFEN: 7k/8/8/8/8/8/8/K5R1\n}", TPasteOutcome::Kind::ProblemText, "7k/8/8/8/8/8/8/K5R1"},
      {"#2\n{\n\tFEN: 6k1/8/8/8/8/8/8/K5R1\n}", TPasteOutcome::Kind::ProblemText, "6k1/8/8/8/8/8/8/K5R1"},
  };
  for (const PasteCase& c : cases) {
    auto problem = ProblemFromFen("4k3/8/8/8/8/8/4P3/4K3 w - -", 2);
    TBoardView view;
    int undo = 0;
    view.pushUndo = [&](TChessboard*) { ++undo; };
    view.SetProblem(problem.get());
    const TPasteOutcome outcome = PasteText(view, c.text, false, false);
    EXPECT_EQ(outcome.kind, c.kind) << c.text << ": " << outcome.message;
    EXPECT_EQ(GetFen(view.Start(), true), c.board) << c.text;
    EXPECT_EQ(undo, 1);
    EXPECT_TRUE(view.PositionSettingMode());
  }
}

TEST(PasteTexts, ProblemTextDetailsAndMirror) {
  auto problem = ProblemFromFen("4k3/8/8/8/8/8/4P3/4K3 w - -", 2);
  TBoardView view;
  view.SetProblem(problem.get());
  PasteText(view, "12 #3\n{\n\tDescription: Mirror: x\n\tFEN: 7k/8/8/8/8/8/8/K5R1\n}", true, false);
  EXPECT_EQ(problem->m_shPlies, 5);
  EXPECT_EQ(problem->m_wsDescription, "x");
  EXPECT_EQ(GetFen(view.Start(), true), "k7/8/8/8/8/8/8/1R5K");
  PasteText(view, "#3\n{\n\tDescription: x\n\tFEN: 7k/8/8/8/8/8/8/K5R1\n}", true, false);
  EXPECT_EQ(problem->m_wsDescription, "Mirror: x");
  // "a1 #3" is not cut to a problem text: the listing reader takes its FEN line.
  const TPasteOutcome outcome = PasteText(view, "a1 #3\n{\n\tFEN: 7k/8/8/8/8/8/8/K5R1\n}", false, false);
  EXPECT_EQ(outcome.kind, TPasteOutcome::Kind::Composition);
  EXPECT_EQ(GetFen(view.Start(), true), "7k/8/8/8/8/8/8/K5R1");
}

// The last resorts: a composition of a database listing, then known tag names.
TEST(PasteTexts, CompositionAndTagFallbacks) {
  g_nLanguageId = 1;
  auto problem = ProblemFromFen("4k3/8/8/8/8/8/4P3/4K3 w - -", 2);
  problem->m_Tags.insert("miniature");
  TBoardView view;
  int pushed = 0, popped = 0;
  view.pushUndo = [&](TChessboard*) { ++pushed; };
  view.popUndo = [&] { ++popped; };
  view.SetProblem(problem.get());
  TPasteOutcome outcome =
      PasteText(view, "% PDB-ID: P1000001\n%\\fen{7k/8/6K1/8/8/8/8/R7}\n\\author{Abc, Def}\n\\year{1999}\n\\stip{\\#2}\n",
                false, false);
  EXPECT_EQ(outcome.kind, TPasteOutcome::Kind::Composition) << outcome.message;
  EXPECT_EQ(GetFen(view.Start(), true), "7k/8/6K1/8/8/8/8/R7");
  EXPECT_EQ(problem->m_shPlies, 3);
  EXPECT_EQ(problem->m_wsDescription, "Def Abc, 1999, P1000001");

  const std::set<std::string> known = {"miniature", "twomover", "Zagoruiko"};
  outcome = PasteText(view, " twomover,Zagoruiko,miniature,unknown ", false, false, &known);
  EXPECT_EQ(outcome.kind, TPasteOutcome::Kind::Tags);
  EXPECT_EQ(outcome.offeredTags, (std::vector<std::string>{"Zagoruiko", "twomover"}));
  EXPECT_EQ(AddTagsQuestion(outcome.offeredTags, 1), "Do you want to add tags/labels 'Zagoruiko, twomover' ?");
  EXPECT_EQ(AddTagsQuestion({"twomover"}, 0), "Czy dodać etykietę 'twomover' ?");
  EXPECT_EQ(TagsAddedText(2, 1), "Labels added.");
  EXPECT_EQ(GetFen(view.Start(), true), "7k/8/6K1/8/8/8/8/R7");  // the position is kept
  EXPECT_EQ(popped, 0);  // the caller drops the snapshot on Cancel
  // Nothing known: a failure, the snapshot dropped.
  outcome = PasteText(view, "unknown,other", false, false, &known);
  EXPECT_EQ(outcome.kind, TPasteOutcome::Kind::Failed);
  EXPECT_EQ(popped, 1);
  EXPECT_EQ(pushed, 3);
}

TEST(PasteTexts, CopiedProblemPastesBackEqual) {
  auto source = ProblemFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3);
  source->m_nId = 7;
  source->m_wsDescription = "Round trip";
  source->m_Tags.insert("miniature");
  const std::string copied = CopyProblemText(*source);
  EXPECT_EQ(copied.rfind("7 #3", 0), 0u) << copied;
  auto target = ProblemFromFen("4k3/8/8/8/8/8/4P3/4K3 w - -", 2);
  target->m_nId = 7;
  TBoardView view;
  view.SetProblem(target.get());
  const TPasteOutcome outcome = PasteText(view, copied, false, false);
  ASSERT_EQ(outcome.kind, TPasteOutcome::Kind::ProblemText) << outcome.message;
  std::string error;
  EXPECT_TRUE(view.TogglePositionSettingMode(&error)) << error;
  EXPECT_EQ(CopyProblemText(*target), copied);
}

TEST(PasteTexts, CopiedPositionTextsPasteBack) {
  g_nLanguageId = 1;
  auto source = ProblemFromFen("r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq -", 3);
  source->m_wsDescription = "Round trip";
  source->m_Tags.insert("miniature");
  TVariant main;
  main.m_wsName = "Main variant";
  main.m_Moves.emplace_back(MakeMove(Sq("e2"), Sq("e4")), "e2-e4");
  source->m_Variants.emplace(main.m_wsName, main);
  TChessboard* start = source->GetStartPosition();
  const std::string whole = CopyPositionText(7, start, true, true);
  EXPECT_EQ(whole.rfind("7 #3\n", 0), 0u) << whole;
  EXPECT_NE(whole.find("miniature"), std::string::npos);
  EXPECT_NE(whole.find("Main variant"), std::string::npos);
  const std::string bare = CopyPositionText(7, start, false, false);
  EXPECT_EQ(bare.find("miniature"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("Main variant"), std::string::npos) << bare;
  const std::string noVariants = CopyPositionText(7, start, false, true);
  EXPECT_NE(noVariants.find("miniature"), std::string::npos);
  EXPECT_EQ(noVariants.find("Main variant"), std::string::npos);

  auto target = ProblemFromFen("4k3/8/8/8/8/8/4P3/4K3 w - -", 2);
  TBoardView view;
  view.SetProblem(target.get());
  ASSERT_EQ(PasteText(view, whole, false, false).kind, TPasteOutcome::Kind::ProblemText);
  EXPECT_EQ(GetFen(target->GetStartPosition(), true), "r3k2r/8/8/8/8/8/4P3/R3K2R");
  EXPECT_EQ(target->m_shPlies, 5);
  EXPECT_EQ(target->m_Tags, source->m_Tags);
  ASSERT_EQ(target->m_Variants.count("Main variant"), 1u);
  EXPECT_EQ(target->m_wsDescription, "Round trip");

  // A position below the start: its own board and the move marker.
  std::string error;
  TChessboard* after = ApplyPastedMoveText(start, "e4 Kd7", &error);
  ASSERT_NE(after, nullptr);
  const std::string below = CopyPositionText(7, after, true, true);
  EXPECT_EQ(below.rfind("7 #2\n", 0), 0u) << below;
  EXPECT_NE(below.find("FEN: r6r/3k4/8/8/4P3/8/8/R3K2R"), std::string::npos) << below;
  EXPECT_NE(below.find("After 1 move(s): Round trip"), std::string::npos) << below;
}

// Positions reached by moves that a reader of the position alone would take differently.
TEST(PasteTexts, PositionsThatReadDifferentlyAlone) {
  struct Case {
    const char* fen;
    int moves;
    const char* line;
    bool differs;
  };
  const Case cases[] = {
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", 3, "e4", true},          // d4xe3 e.p. open
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - -", 3, "e3", false},         // a single step
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", 3, "e4", false},           // nobody to take
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - -", 3, "e4", false},        // the capture would open the rank
      {"4k3/8/8/8/3p4/8/4P3/R3K3 w - -", 3, "Ra2 Kd7 e4", true}, // still open after three moves
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3, "Ra2 Ke7", false},  // the rook left its corner
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3, "Ra2 Kd8 Ra1", true},  // back on a1: rights lost
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3, "Kd1 Kd8 Ke1", true},  // the king came back
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3, "Kf1 Rh7", false},     // neither side has the full set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.line);
    auto problem = ProblemFromFen(c.fen, c.moves);
    std::string error;
    TChessboard* p = ApplyPastedMoveText(problem->GetStartPosition(), c.line, &error);
    ASSERT_NE(p, nullptr) << error;
    EXPECT_EQ(ReadsDifferentlyAlone(p, *problem), c.differs);
  }
  auto problem = ProblemFromFen("r3k2r/8/8/8/8/8/P7/R3K2R w KQkq -", 3);
  EXPECT_FALSE(ReadsDifferentlyAlone(problem->GetStartPosition(), *problem));
  // A rook known to have moved before the root: the start already has no right there.
  problem->m_aMovedSquares[0] = Sq("a1");
  problem->m_nMovedSquares = 1;
  std::string error;
  TChessboard* p = ApplyPastedMoveText(problem->GetStartPosition(), "a3 Kd8", &error);
  ASSERT_NE(p, nullptr) << error;
  EXPECT_TRUE(ReadsDifferentlyAlone(p, *problem));
}

TEST(PasteTexts, FailureKeepsTheMovesMadeAndRunningRefuses) {
  g_nLanguageId = 1;
  auto problem = ProblemFromFen(kInitial, 3);
  TBoardView view;
  int undo = 0;
  view.pushUndo = [&](TChessboard*) { ++undo; };
  view.SetProblem(problem.get());
  ASSERT_EQ(PasteText(view, "1. e4 e5", false, false).kind, TPasteOutcome::Kind::Moves);
  EXPECT_EQ(view.MovesMadeTexts(), (std::vector<std::string>{"e4", "e5"}));
  int popped = 0;
  view.popUndo = [&] { ++popped; };
  const int pushedBefore = undo;
  const TPasteOutcome bad = PasteText(view, "this is no chess text", false, false);
  EXPECT_EQ(undo, pushedBefore + 1);
  EXPECT_EQ(popped, 1);  // the failed paste drops its snapshot
  EXPECT_EQ(bad.kind, TPasteOutcome::Kind::Failed);
  EXPECT_EQ(bad.message.rfind("Operation failed:\n", 0), 0u);
  EXPECT_EQ(view.MovesMadeTexts(), (std::vector<std::string>{"e4", "e5"}));
  EXPECT_EQ(GetFen(view.Start(), true), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
  // An illegal FEN is refused and the position stays.
  const TPasteOutcome illegal = PasteText(view, "K7/8/8/8/8/8/8/K7 w - -", false, false);
  EXPECT_EQ(illegal.kind, TPasteOutcome::Kind::Failed);
  EXPECT_EQ(GetFen(view.Start(), true), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
  const int before = undo;
  EXPECT_EQ(PasteText(view, "e4", false, true).kind, TPasteOutcome::Kind::Refused);
  EXPECT_EQ(undo, before);
}

TEST(PasteTexts, VariantsText) {
  g_nLanguageId = 1;
  auto problem = ProblemFromFen(kInitial, 3);
  EXPECT_EQ(VariantsToText(*problem, problem->GetStartPosition(), true, false), "");
  TVariant main;
  main.m_wsName = MainVariantName(1);
  main.m_Moves = {TVariantMove(MakeMove(12, 28), "e2-e4"), TVariantMove(MakeMove(52, 36), "e7-e5"),
                  TVariantMove(MakeMove(3, 39), "Qd1-h5")};
  TVariant other;
  other.m_wsName = "Other";
  other.m_Moves = {TVariantMove(MakeMove(12, 28), "e2-e4"), TVariantMove(MakeMove(50, 34), "c7-c5")};
  problem->m_Variants[main.m_wsName] = main;
  problem->m_Variants[other.m_wsName] = other;
  EXPECT_FALSE(VariantsHaveComments(*problem));
  const std::string text = VariantsToText(*problem, problem->GetStartPosition(), true, false);
  const size_t mainAt = text.find("Qd1-h5"), otherAt = text.find("c7-c5");
  ASSERT_NE(mainAt, std::string::npos) << text;
  ASSERT_NE(otherAt, std::string::npos) << text;
  EXPECT_LT(mainAt, otherAt);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') >= 2, true);
  problem->m_Variants["Other"].m_Moves[1].m_wsComment = "a comment";
  EXPECT_TRUE(VariantsHaveComments(*problem));
}

// A move of the analysed line copied: the position after it as a problem text whose
// stipulation counts the plies left, or only the board field of its FEN.
TEST(PasteTexts, AnalysedMoveCopiedAsProblemTextOrFenBoard) {
  auto problem = ProblemFromFen("k7/8/1K6/8/8/8/8/7R w - -", 3);  // 5 plies at the root
  problem->m_wsDescription = "Test";
  TProgressLineCell cell;
  std::fill(std::begin(cell.m_aBoard), std::end(cell.m_aBoard), Empty);
  cell.m_aBoard[Sq("a8")] = BK;
  cell.m_aBoard[Sq("b6")] = WK;
  cell.m_aBoard[Sq("h7")] = WR;
  EXPECT_EQ(AnalysedPositionText(*problem, cell, 0, true), "k7/7R/1K6/8/8/8/8/8");
  // After White's first move: Black to move with 4 plies left.
  const std::string text = AnalysedPositionText(*problem, cell, 0, false);
  EXPECT_NE(text.find("After 1* move(s): Test"), std::string::npos) << text;
  EXPECT_NE(text.find("k7/7R/1K6/8/8/8/8/8"), std::string::npos) << text;
}

// After a pasted position or move list the status line tells what the global register
// knows of the shown position; a failed paste leaves it alone.
TEST(PasteTexts, StatusAfterAPasteComesFromThePositionInfo) {
  auto problem = ProblemFromFen("4k3/8/8/8/8/8/4P3/4K3 w - -", 2);
  TBoardView view;
  view.SetProblem(problem.get());
  std::vector<std::string> fens;
  view.positionInfo = [&fens](TChessboard* board) {
    fens.push_back(GetFen(board, true));
    return std::string("info");
  };
  view.status = "old";
  EXPECT_EQ(PasteText(view, "k7/8/1K6/8/8/8/8/7R w - -", false, false).kind, TPasteOutcome::Kind::Fen);
  EXPECT_EQ(view.status, "info");
  EXPECT_EQ(PasteText(view, "Rh1-h7", false, false).kind, TPasteOutcome::Kind::Moves);
  ASSERT_FALSE(fens.empty());
  EXPECT_EQ(fens.back(), "k7/7R/1K6/8/8/8/8/8");
  view.status = "old";
  EXPECT_EQ(PasteText(view, "not a position", false, false).kind, TPasteOutcome::Kind::Failed);
  EXPECT_EQ(view.status, "old");
}

}  // namespace
