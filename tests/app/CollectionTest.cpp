// The collection logic of the window program without a window: snapshot,
// undo, history, navigation targets, stipulation, tags, variants, saving,
// merging another file, the search and the author lists.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shell/AuthorLists.h"
#include "app/shell/CollectionSearch.h"
#include "app/shell/CollectionState.h"
#include "app/shell/LayoutHelpers.h"
#include "app/shell/VariantAnimation.h"
#include "board/ChessboardId.h"
#include "registers/TemporaryRegister.h"
#include "board/ChessException.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"

using namespace tavrel::app;
namespace fs = std::filesystem;

namespace {

const char* kFile =
    "UTF-8\n\n"
    "1 #2\n//#TAGS\n//#miniature\n//!VARIANTS\n//!{Main variant} Ra1-a6 b7:a6 b6-b7\n//!ENDVARIANTS\n"
    "{ Description: Paul Morphy, first\n FEN: kbK5/pp6/1P6/8/8/8/8/R7 }\n\n"
    "2 #3\n//#TAGS\n//#game\n//#miniature\n{ Description: Second PROBLEM\n FEN: 7k/8/6K1/8/8/8/8/R7 }\n\n"
    "5 #2\n{ Description: third one\n FEN: 8/4k3/8/4K3/8/8/8/Q7 }\n";

void Fill(TProblemCollection& collection, const std::string& text) {
  TProblemMap problems;
  ReadProblemFileText(text, "t.cp", problems);
  for (auto& [number, problem] : problems) collection.m_mapProblems[number] = problem.release();
}

struct CollectionTest : ::testing::Test {
  TProblemCollection collection;
  void SetUp() override { Fill(collection, kFile); }
  TChessProblem& P(int32_t n) { return *collection.m_mapProblems.at(n); }
};

TAskHook Answer(bool yes, int* asked = nullptr, std::string* text = nullptr) {
  return [=](const std::string& q) {
    if (asked) ++*asked;
    if (text) *text = q;
    return yes;
  };
}

}  // namespace

TEST_F(CollectionTest, LastNumberNavigationTargetsAndHiddenEntry) {
  EXPECT_EQ(LastVisibleProblemNumber(collection), 5);
  EXPECT_EQ(NextProblemNumber(collection, 1), 2);
  EXPECT_EQ(NextProblemNumber(collection, 5), -1);   // offers a new problem
  EXPECT_EQ(PreviousProblemNumber(collection, 1), 5);  // wraps
  EXPECT_EQ(PreviousProblemNumber(collection, 5), 2);
  collection.m_mapProblems[HiddenProblemNumber] = NewDefaultProblem(HiddenProblemNumber);
  EXPECT_EQ(GetLastProblemNumber(collection), 5);
  EXPECT_EQ(LastVisibleProblemNumber(collection), 5);
  EXPECT_EQ(NextProblemNumber(collection, 5), -1);  // the hidden entry is never shown
  EXPECT_EQ(PreviousProblemNumber(collection, 1), 5);
  // The writer leaves the hidden entry out.
  EXPECT_EQ(WriteCollectionText(collection, true).find("2147483647"), std::string::npos);
}

TEST(NavigationHistoryTest, CutRemoveAndEnds) {
  TNavigationHistory h;
  int32_t n = 0;
  EXPECT_FALSE(h.Back(n));
  for (int32_t v : {1, 2, 3}) h.Push(v);
  ASSERT_TRUE(h.Back(n));
  ASSERT_TRUE(h.Back(n));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(h.Back(n));  // index 0
  h.Push(5);
  EXPECT_EQ(h.Numbers(), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(h.Index(), 1);
  EXPECT_FALSE(h.Forward(n));  // last index
  // Removing a number moves the index back for each occurrence at or before it.
  for (int32_t v : {7, 5, 7}) h.Push(v);
  ASSERT_TRUE(h.Back(n));  // index 3 (5)
  h.Remove(5);
  EXPECT_EQ(h.Numbers(), (std::vector<int32_t>{1, 7, 7}));
  EXPECT_EQ(h.Index(), 1);
}

TEST_F(CollectionTest, SnapshotComparisons) {
  TSavedProblemSnapshot snapshot;
  TChessProblem& p = P(1);
  snapshot.Take(&p);
  EXPECT_FALSE(snapshot.IsModified(&p));
  // Adding a tag and removing it again is no change.
  p.m_Tags.insert("x");
  EXPECT_TRUE(snapshot.IsModified(&p));
  p.m_Tags.erase("x");
  EXPECT_FALSE(snapshot.IsModified(&p));
  // A comment on a variant move is a change; another 4-byte move with the same text is not.
  TVariant& main = p.m_Variants.begin()->second;
  main.m_Moves[0].m_Move.to ^= 1;
  EXPECT_FALSE(snapshot.IsModified(&p));
  main.m_Moves[0].m_wsComment = "nice";
  EXPECT_TRUE(snapshot.IsModified(&p));
  main.m_Moves[0].m_wsComment.clear();
  // Stipulation, description and squares.
  ChangePlies(p, 1);
  EXPECT_TRUE(snapshot.IsModified(&p));
  ChangePlies(p, -1);
  EXPECT_FALSE(snapshot.IsModified(&p));
  p.m_wsDescription += " ";
  EXPECT_TRUE(snapshot.IsModified(&p));
  snapshot.Restore(p);
  EXPECT_FALSE(snapshot.IsModified(&p));
  auto squares = StartSquares(p);
  squares[SquareOf(0, 0)] = Empty;
  SetStartSquares(p, squares.data());
  EXPECT_TRUE(snapshot.IsModified(&p));
  snapshot.Restore(p);
  EXPECT_EQ(StartSquares(p)[SquareOf(0, 0)], WR);
  // A new problem counts as modified at once.
  snapshot.TakeNew();
  EXPECT_TRUE(snapshot.IsModified(&p));
  EXPECT_FALSE(snapshot.IsModified(nullptr));
}

TEST_F(CollectionTest, UndoPushPopAndRedo) {
  TUndoHistory undo;
  TChessProblem& p = P(2);
  const std::string before = p.m_wsDescription;
  undo.Push(p, true);
  p.m_wsDescription = "edited";
  ASSERT_TRUE(undo.Undo(p, false));
  EXPECT_EQ(p.m_wsDescription, before);
  EXPECT_EQ(undo.RedoCount(), 1u);
  ASSERT_TRUE(undo.Redo(p, false));
  EXPECT_EQ(p.m_wsDescription, "edited");
  EXPECT_EQ(undo.UndoCount(), 1u);
  ASSERT_TRUE(undo.Undo(p, false));
  // A new edit after an undo empties the redo states.
  undo.Push(p, true);
  EXPECT_EQ(undo.RedoCount(), 0u);
  undo.Pop();
  EXPECT_EQ(undo.UndoCount(), 0u);
  EXPECT_FALSE(undo.Undo(p, false));

  // The inline editor hands over the earlier description.
  const std::string earlier = p.m_wsDescription;
  p.m_wsDescription = "typed live";
  undo.Push(p, true, &earlier);
  EXPECT_EQ(undo.UndoStates().back().m_strDescription, earlier);

  // While busy only description and tag changes may be applied.
  undo.Clear();
  undo.Push(p, true);
  ChangePlies(p, 1);
  EXPECT_FALSE(undo.CanUndo(p));
  EXPECT_FALSE(undo.Undo(p, true));
  ChangePlies(p, -1);
  EXPECT_FALSE(undo.CanUndo(p));  // nothing differs
  p.m_Tags.insert("new");
  EXPECT_TRUE(undo.CanUndo(p));
  ASSERT_TRUE(undo.Undo(p, true));
  EXPECT_EQ(p.m_Tags.count("new"), 0u);

  // A position edit is restored, with the plies; a game position keeps 255.
  undo.Clear();
  undo.Push(p, true);
  auto squares = StartSquares(p);
  squares[SquareOf(0, 0)] = Empty;
  SetStartSquares(p, squares.data());
  ChangePlies(p, 2);
  bool boardChanged = false;
  ASSERT_TRUE(undo.Undo(p, false, &boardChanged));
  EXPECT_TRUE(boardChanged);
  EXPECT_EQ(StartSquares(p)[SquareOf(0, 0)], WR);
  EXPECT_EQ(p.m_shPlies, 5);
  EXPECT_EQ(p.GetStartPosition()->m_shPliesAtRoot, 5);
  p.m_nKind = ProblemGamePosition;
  p.m_shPlies = p.m_shPlies2 = 255;
  undo.Push(p, true);
  p.m_wsDescription = "game";
  ASSERT_TRUE(undo.Undo(p, false));
  EXPECT_EQ(p.m_shPlies, 255);
  ASSERT_TRUE(undo.Redo(p, false));
  EXPECT_EQ(p.m_shPlies, 255);
}

TEST_F(CollectionTest, StipulationAndKind) {
  TChessProblem& p = P(1);
  struct Case {
    uint16_t plies;
    int delta;
    uint16_t expected;
  } cases[] = {{3, -1, 1}, {1, -1, 1}, {597, 10, 599}, {5, 1, 7}};
  for (const Case& c : cases) {
    p.m_shPlies = p.m_shPlies2 = c.plies;
    ChangePlies(p, c.delta);
    EXPECT_EQ(p.m_shPlies, c.expected);
    EXPECT_EQ(p.m_shPlies2, c.expected);
  }
  p.m_shPlies = p.m_shPlies2 = 5;
  SetProblemKind(p, ProblemSelfMate);
  EXPECT_EQ(p.m_shPlies, 7);
  EXPECT_EQ(StipulationText(p), "s#3");
  SetProblemKind(p, ProblemSelfMate);
  EXPECT_EQ(p.m_shPlies, 7);
  SetProblemKind(p, ProblemDirectMate);
  EXPECT_EQ(p.m_shPlies, 5);
  EXPECT_EQ(StipulationText(p), "#3");
  p.m_nKind = ProblemGamePosition;
  EXPECT_EQ(StipulationText(p), "");
  p.m_nKind = 7;
  EXPECT_THROW(StipulationText(p), ChessException);
}

TEST_F(CollectionTest, SaveAsksAboutDuplicatePositionThroughTheHook) {
  const fs::path dir = fs::temp_directory_path() / ("tavrel_coll_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  collection.m_strPath = (dir / "c.cp").string();
  std::ofstream(collection.m_strPath) << kFile;
  // Problem 5 gets the position of problem 2.
  SetStartSquares(P(5), StartSquares(P(2)).data());
  EXPECT_EQ(FindDuplicatePositionText(collection, 5), "2. #3 Second PROBLEM");
  int asked = 0;
  std::string question;
  EXPECT_EQ(SaveCollection(collection, 5, Answer(false, &asked, &question)), TSaveResult::Declined);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(DuplicatePositionQuestion(1, "x").find("already exists in this file"), std::string::npos);
  {
    std::ifstream in(collection.m_strPath);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), kFile);  // nothing written
  }
  EXPECT_EQ(SaveCollection(collection, 5, Answer(true)), TSaveResult::Saved);
  // The old text is kept as a backup beside the new file.
  {
    std::ifstream in(collection.m_strPath + ".BAK");
    std::stringstream b;
    b << in.rdbuf();
    EXPECT_EQ(b.str(), kFile);
  }
  TProblemCollection again;
  LoadProblemFile(collection.m_strPath, again, false, false);
  EXPECT_EQ(again.m_mapProblems.size(), 3u);
  // A failed save leaves the file whole.
  collection.m_strPath = (dir / "missing" / "c.cp").string();
  std::string error;
  EXPECT_EQ(SaveCollection(collection, 1, nullptr, &error), TSaveResult::Failed);
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

TEST_F(CollectionTest, TagAddAndRemoveRules) {
  std::set<std::string> all;
  CollectAllTags(collection, all);
  EXPECT_EQ(all, (std::set<std::string>{"game", "miniature"}));
  TUndoHistory undo;
  TChessProblem& p = P(5);
  std::string message;
  int asked = 0;
  // An existing tag is added without a question; a new one after it.
  EXPECT_EQ(TagCommand(collection, p, all, undo, TTagMode::Add, "game", Answer(true, &asked), 1, &message),
            TTagOutcome::Done);
  EXPECT_EQ(asked, 0);
  std::string question;
  EXPECT_EQ(TagCommand(collection, p, all, undo, TTagMode::Add, "  fresh  ", Answer(false, &asked, &question), 1, &message),
            TTagOutcome::Cancelled);
  EXPECT_EQ(p.m_Tags.count("fresh"), 0u);
  EXPECT_NE(question.find("  fresh  "), std::string::npos);  // the text as typed
  EXPECT_EQ(TagCommand(collection, p, all, undo, TTagMode::Add, "  fresh  ", Answer(true), 1, &message), TTagOutcome::Done);
  EXPECT_EQ(p.m_Tags.count("fresh"), 1u);  // without the blanks
  EXPECT_EQ(all.count("fresh"), 1u);
  EXPECT_EQ(undo.UndoCount(), 2u);
  // Case matters; an unknown tag cannot be removed; an empty one keeps the box open.
  EXPECT_EQ(TagCommand(collection, p, all, undo, TTagMode::Remove, "Fresh", Answer(true), 1, &message),
            TTagOutcome::KeepOpen);
  EXPECT_EQ(message, "Select the tag to delete from the list");
  EXPECT_EQ(TagCommand(collection, p, all, undo, TTagMode::Add, "   ", Answer(true), 1, &message), TTagOutcome::KeepOpen);
  // Removing the last use drops it from the union; a tag others have stays.
  EXPECT_EQ(TagCommand(collection, p, all, undo, TTagMode::Remove, "fresh", Answer(true), 1, &message), TTagOutcome::Done);
  EXPECT_EQ(all.count("fresh"), 0u);
  EXPECT_EQ(TagCommand(collection, p, all, undo, TTagMode::Remove, "game", Answer(true), 1, &message), TTagOutcome::Done);
  EXPECT_EQ(all.count("game"), 1u);
  EXPECT_TRUE(TagChoices(p, all, TTagMode::Remove).empty());
  EXPECT_EQ(TagChoices(p, all, TTagMode::Add), (std::vector<std::string>{"game", "miniature"}));
  // Undo gives the tags back.
  ASSERT_TRUE(undo.Undo(p, false));
  EXPECT_EQ(p.m_Tags.count("game"), 1u);
}

TEST_F(CollectionTest, VariantShowStoreRenameRemoveMirror) {
  TChessProblem& p = P(1);
  const TVariant* main = FindMainVariant(p, 1);
  ASSERT_NE(main, nullptr);
  TVariantLine line = PlayVariant(p, *main, 1);
  ASSERT_TRUE(line.Valid()) << line.m_strError;
  ASSERT_EQ(line.m_Boards.size(), 3u);
  EXPECT_EQ(line.m_Boards.back()[SquareOf(1, 6)], WP);  // b6-b7
  // The moves shown, saved as a variant, give the same texts with the main variant's comments.
  p.m_Variants.at("Main variant").m_Moves[1].m_wsComment = "forced";
  const TVariant* commented = FindMainVariant(p, 1);
  line = PlayVariant(p, *commented, 1);
  TVariant saved;
  saved.m_wsName = "copy";
  SaveMovesAsVariant(p, line.m_Positions.back(), saved, 1);
  ASSERT_EQ(saved.m_Moves.size(), 3u);
  EXPECT_TRUE(saved.SameMoves(*commented, false));
  EXPECT_EQ(saved.m_Moves[1].m_wsComment, "forced");
  EXPECT_EQ(PlyIndexOf(line.m_Positions[1]), 1);
  p.m_Variants.at("Main variant").m_Moves[1].m_wsComment.clear();
  // An invalid move is named; a variant longer than the stipulation is reported.
  TVariant bad = *main;
  bad.m_Moves[1].m_Move.from = SquareOf(3, 3);
  bad.m_Moves[1].m_sText = "d4:a6";
  EXPECT_EQ(PlayVariant(p, bad, 1).m_strError, "Move d4:a6 in the stored variant is invalid");
  p.m_shPlies = p.m_shPlies2 = 1;
  p.GetStartPosition()->m_shPliesAtRoot = p.GetStartPosition()->m_shPliesLeft = 1;
  EXPECT_EQ(PlayVariant(p, *main, 1).m_strError, "The stored variant is too long: 2 moves");
  p.m_shPlies = p.m_shPlies2 = 3;
  p.GetStartPosition()->m_shPliesAtRoot = p.GetStartPosition()->m_shPliesLeft = 3;

  TUndoHistory undo;
  int asked = 0;
  TVariant copy = *main;
  EXPECT_FALSE(StoreVariant(p, undo, copy, Answer(true, &asked), 1));  // equal: nothing
  EXPECT_EQ(asked, 0);
  copy.m_Moves.pop_back();
  EXPECT_FALSE(StoreVariant(p, undo, copy, Answer(false, &asked), 1));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(StoreVariant(p, undo, copy, Answer(true), 1));
  EXPECT_EQ(p.m_Variants.at("Main variant").m_Moves.size(), 2u);
  copy.m_wsName = "short";
  EXPECT_TRUE(StoreVariant(p, undo, copy, Answer(true), 1));
  EXPECT_EQ(RenameVariant(p, undo, "short", "Main variant"), TVariantEditResult::Exists);
  EXPECT_EQ(RenameVariant(p, undo, "short", "short"), TVariantEditResult::Unchanged);
  EXPECT_EQ(RenameVariant(p, undo, "short", "other"), TVariantEditResult::Done);
  EXPECT_EQ(p.m_Variants.at("other").m_wsName, "other");
  EXPECT_EQ(RemoveVariant(p, undo, "{other}", Answer(false), 1), TVariantEditResult::Cancelled);
  EXPECT_EQ(RemoveVariant(p, undo, "{other}", Answer(true), 1), TVariantEditResult::Done);
  EXPECT_EQ(RemoveVariant(p, undo, "nothing", Answer(true), 1), TVariantEditResult::Missing);
  EXPECT_EQ(p.m_Variants.size(), 1u);
  ASSERT_TRUE(undo.Undo(p, false));
  EXPECT_EQ(p.m_Variants.count("other"), 1u);

  // Mirroring: files a <-> h; a castling move cuts the variant.
  TVariant v;
  v.m_Moves.emplace_back(TMove{static_cast<uint8_t>(SquareOf(3, 3)), static_cast<uint8_t>(SquareOf(4, 4)), 0, 0}, "Kd4-e5");
  v.m_Moves.emplace_back(TMove{static_cast<uint8_t>(SquareOf(5, 5)), static_cast<uint8_t>(SquareOf(6, 7)), 0, 0}, "Nf6:g8");
  TVariant cut = v;
  cut.m_Moves.emplace_back(TMove{4, 6, 0, 0}, "0-0");
  cut.m_Moves.emplace_back(TMove{8, 16, 0, 0}, "a2-a3");
  EXPECT_TRUE(MirrorVariantMoves(v));
  EXPECT_EQ(v.m_Moves[0].m_sText, "Ke4-d5");
  EXPECT_EQ(v.m_Moves[1].m_sText, "Nc6:b8");
  EXPECT_EQ(v.m_Moves[0].m_Move.from, SquareOf(4, 3));
  EXPECT_EQ(v.m_Moves[1].m_Move.to, SquareOf(1, 7));
  EXPECT_FALSE(MirrorVariantMoves(cut));
  EXPECT_EQ(cut.m_Moves.size(), 2u);
}

TEST_F(CollectionTest, AppendAndRemoveAnotherFile) {
  TProblemCollection other;
  Fill(other,
       "UTF-8\n\n1 #4\n{ FEN: 7k/8/6K1/8/8/8/8/R7 }\n\n"       // problem 2's position as #4
       "2 #2\n{ FEN: 4k3/8/8/8/8/8/8/4K2R }\n\n"                // new
       "3 #2\n{ FEN: 4k3/8/8/8/8/8/8/R3K3 }\n\n"                // new
       "4 #2\n{ FEN: 8/4k3/8/4K3/8/8/8/Q7 }\n");                // problem 5's position, same n
  TAppendReport report = AppendProblems(collection, other);
  EXPECT_EQ(report.m_vecAppended, (std::vector<int32_t>{6, 7}));
  EXPECT_EQ(report.m_mapStipulationDiffers.at(2), 4);
  const std::string text = AppendReportText(1, collection, report);
  EXPECT_NE(text.find("Appended problems: 2"), std::string::npos);
  EXPECT_NE(text.find("2 #3 vs. #4"), std::string::npos);
  EXPECT_EQ(other.m_mapProblems.size(), 2u);
  UndoAppend(collection, report);
  EXPECT_EQ(collection.m_mapProblems.size(), 3u);

  TProblemCollection remove;
  Fill(remove, "UTF-8\n\n1 #2\n{ FEN: 7k/8/6K1/8/8/8/8/R7 }\n\n2 #2\n{ FEN: 8/4k3/8/4K3/8/8/8/Q7 }\n");
  TRemoveReport removed = RemoveProblemsPresent(collection, remove, 5);
  EXPECT_EQ(removed.m_mapRemoved.size(), 1u);
  EXPECT_TRUE(removed.m_bCurrentKept);
  EXPECT_NE(RemoveReportText(1, removed).find("Warning: the current problem cannot be removed."), std::string::npos);
  PutBackRemoved(collection, removed);
  EXPECT_EQ(collection.m_mapProblems.size(), 3u);

  EXPECT_EQ(ReadTagBlocks("UTF-8\n//#TAGS\n//#Zugzwang\n//#Ладья\nx\n//#not\n//#TAGS\n//#b\n"),
            (std::set<std::string>{"Zugzwang", "Ладья", "b"}));
  struct Fen {
    const char* line;
    size_t count;
  } fens[] = {{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 1},
              {"8/8/8/8/8/8/8/8", 0},
              {"4k3/8/8/8/8/8/8/4K3, next", 0},
              {"x 4k3/8/8/8/8/8/8/4K3\t4k3/8/8/8/8/8/8/3K4", 2},
              {"4k3/8/8/8/8/8/8/4K3/8", 0},
              {"4k3/9/8/8/8/8/8/4K3", 0}};
  for (const Fen& f : fens) EXPECT_EQ(FindFenBoards(f.line).size(), f.count) << f.line;
}

TEST_F(CollectionTest, SearchTables) {
  const auto items = CollectSearchItems(collection);
  struct Case {
    TSearchCriteria criteria;
    std::set<int32_t> found;
    uint8_t similar;
  };
  auto text = [](const std::string& t, bool caseSensitive = false, bool regex = false) {
    TSearchCriteria c;
    c.text = t;
    c.caseSensitive = caseSensitive;
    c.regularExpression = regex;
    return c;
  };
  TSearchCriteria stip;
  stip.stipulationMin = stip.stipulationMax = 2;
  TSearchCriteria tags;
  tags.tags = {"game", "miniature"};
  TSearchCriteria edge;
  edge.blackKingOnEdge = true;
  TSearchCriteria queens;
  queens.material[7] = {1, 62};  // white major figures
  TSearchCriteria fenField;
  fenField.fen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";
  Case cases[] = {
      {text("problem"), {2}, 0},
      {text("PROBLEM", true), {2}, 0},
      {text("problem", true), {}, 0},
      {text("o.e$", false, true), {5}, 0},
      {text("7k/8/6K1/8/8/8/8/R7 b - - 0 1"), {2}, 0},
      {text("7k86K18888R7"), {2}, 0},  // board part without slashes
      {text("7k/8/5K2/8/8/8/8/R7"), {2}, 1},  // no identical position: the near one
      {stip, {1, 5}, 0},
      {tags, {2}, 0},
      {edge, {1, 2}, 0},
      {queens, {1, 2, 5}, 0},
      {fenField, {}, 0},
  };
  for (const Case& c : cases) {
    TSearchResults results;
    std::string error;
    ASSERT_EQ(SearchItems(items, c.criteria, results, 1, nullptr, {}, &error), TSearchStatus::Done) << c.criteria.text << error;
    EXPECT_EQ(results.found, c.found) << c.criteria.text;
    EXPECT_EQ(results.similarState, c.similar) << c.criteria.text;
  }
  // Similar only: never the identical position, a position one piece away is found.
  TSearchResults results;
  SearchItems(items, SimilarPositionCriteria("7k/8/6K1/8/8/8/8/R7"), results, 1);
  EXPECT_EQ(results.found.count(2), 0u);
  SearchItems(items, SimilarPositionCriteria("7k/8/6K1/8/8/8/8/1R6"), results, 1);
  EXPECT_EQ(results.found.count(2), 1u);
  EXPECT_EQ(results.lines.front(), "Similar positions only");
  // A broken pattern fails the search.
  std::string error;
  EXPECT_EQ(SearchItems(items, text("(", false, true), results, 1, nullptr, {}, &error), TSearchStatus::Failed);
  EXPECT_TRUE(results.found.empty());
  // An empty collection: no matches and no description lines.
  SearchItems({}, text("x"), results, 1);
  EXPECT_TRUE(results.found.empty());
  EXPECT_TRUE(results.lines.empty());
}

TEST_F(CollectionTest, UnsolvedOnlyReadsTheSolvedMarks) {
  // The database folder lives in the working directory: work in a scratch one.
  const fs::path old = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("tavrel_solved_" + std::to_string(::getpid()));
  fs::create_directories(dir / "SolvedProblemsDB");
  fs::current_path(dir);
  TChessboardId id{};
  id.Encode(StartSquares(P(2)).data());
  std::vector<uint8_t> record(48 + 12, 0);
  const int16_t plies = 5;
  std::memcpy(record.data(), &plies, 2);
  record[3] = 1;  // solved
  const int32_t values = 1;
  std::memcpy(record.data() + 44, &values, 4);
  std::ofstream(CpdbFileNameOf(id), std::ios::binary).write(reinterpret_cast<const char*>(record.data()),
                                                             static_cast<std::streamsize>(record.size()));
  const auto items = CollectSearchItems(collection, true);
  TSearchCriteria c;
  c.unsolvedOnly = true;
  TSearchResults r;
  ASSERT_EQ(SearchItems(items, c, r, 1), TSearchStatus::Done);
  EXPECT_EQ(r.found, (std::set<int32_t>{1, 5}));
  EXPECT_NE(r.lines.back().find("unsolved problems only"), std::string::npos);
  fs::current_path(old);
  fs::remove_all(dir);
}

TEST(SimilarityTest, SweepToleranceByUnitCount) {
  // Four units give a tolerance of 1: one step away is found, two are not.
  std::vector<TSearchItem> items(3);
  const char* boards[] = {"4k3/8/8/8/8/8/8/R2QK3", "4k3/8/8/8/8/8/8/1R1QK3", "4k3/8/8/8/8/8/Q7/1R2K3"};
  for (int i = 0; i < 3; ++i) {
    items[static_cast<size_t>(i)].number = i + 1;
    ASSERT_TRUE(BoardFromFenPart(boards[i], items[static_cast<size_t>(i)].board.data()));
  }
  TSearchCriteria c;
  c.text = "4k3/8/8/8/8/8/8/R3K2Q";  // differs from board 1 by the queen's place
  TSearchResults r;
  ASSERT_EQ(SearchItems(items, c, r, 1), TSearchStatus::Done);
  EXPECT_EQ(r.found, (std::set<int32_t>{1}));
  EXPECT_EQ(r.similarState, 1);
  // Twelve units: tolerance 3.
  c.text = "r3k2r/pppp4/8/8/8/8/PPP5/R3K3";
  std::vector<TSearchItem> twelve(2);
  twelve[0].number = 1;
  twelve[1].number = 2;
  ASSERT_TRUE(BoardFromFenPart("r3k2r/ppp5/8/8/8/8/PPP5/R3K3", twelve[0].board.data()));   // one pawn less: 1
  ASSERT_TRUE(BoardFromFenPart("4k3/pppp4/8/8/8/8/8/R3K3", twelve[1].board.data()));       // five units less
  ASSERT_EQ(SearchItems(twelve, c, r, 1), TSearchStatus::Done);
  EXPECT_EQ(r.found, (std::set<int32_t>{1}));
}

TEST(SimilarityTest, DistanceAndTolerance) {
  PieceCode a[64], b[64];
  ASSERT_TRUE(BoardFromFenPart("4k3/8/8/8/8/8/8/R3K3", a));
  ASSERT_TRUE(BoardFromFenPart("4k3/8/8/8/8/8/8/1R2K3", b));
  EXPECT_EQ(SimilarityDistance(a, a, true), 0u);
  EXPECT_EQ(SimilarityDistance(a, b, false), 1u);  // a piece on another square counts once
  // The whole position moved one file: the shift costs only what it pushes off.
  ASSERT_TRUE(BoardFromFenPart("3k4/8/8/8/8/8/8/3K4", a));
  ASSERT_TRUE(BoardFromFenPart("4k3/8/8/8/8/8/8/4K3", b));
  EXPECT_EQ(SimilarityDistance(a, b, true), 0u);
  ASSERT_TRUE(BoardFromFenPart("k7/8/8/8/8/8/8/K7", a));
  ASSERT_TRUE(BoardFromFenPart("7k/8/8/8/8/8/8/7K", b));
  EXPECT_EQ(SimilarityDistance(a, b, true), 1u);  // mirrored
  EXPECT_EQ(CheckFenBoard("7k86K18888R7"), "7k/8/6K1/8/8/8/8/R7");
  EXPECT_EQ(CheckFenBoard("7k/8"), "");
  EXPECT_EQ(CheckFenBoard("9k"), "");
}

TEST(SearchTest, HostilePatternEndsPromptlyAndStopWorks) {
  std::vector<TSearchItem> items(3);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].number = static_cast<int32_t>(i + 1);
    items[i].description = std::string(30000, 'a') + "!";
  }
  TSearchCriteria c;
  c.text = "^(\\w+\\s?)*$";  // catastrophic backtracking on a long word that ends badly
  c.regularExpression = true;
  TSearchResults results;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  const TSearchStatus status = SearchItems(items, c, results, 1, nullptr, {}, &error);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(status, TSearchStatus::Failed);
  EXPECT_NE(error.find("match limits"), std::string::npos);
  EXPECT_LT(seconds, 20.0);  // bounded by the match limit, not by the backtracking
  // Deep recursion is bounded too, not left to overflow the stack.
  c.text = "(\\w|a)+\\d";
  EXPECT_EQ(SearchItems(items, c, results, 1, nullptr, {}, &error), TSearchStatus::Failed);
  // Stop before the first item: nothing is examined and the search says so.
  std::atomic<bool> stop{true};
  c.text = "a";
  EXPECT_EQ(SearchItems(items, c, results, 1, &stop), TSearchStatus::Stopped);
  EXPECT_TRUE(results.found.empty());
}

TEST(FindNextTest, StepsThroughResults) {
  TSearchResults r;
  r.found = {3, 7, 9};
  TFindStep s = FindNextProblem(r, 1, TFindDirection::First, false, 1);
  EXPECT_EQ(s.target, 3);
  EXPECT_EQ(s.status, "Found problems that match criteria: 3 (use F3/Shift+F3 to navigate to next/previous matching problem)");
  s = FindNextProblem(r, 3, TFindDirection::Forward, false, 1);
  EXPECT_EQ(s.target, 7);
  EXPECT_EQ(s.status, "Problem 2 of 3 that match criteria");
  s = FindNextProblem(r, 7, TFindDirection::Forward, false, 1);
  EXPECT_EQ(s.status, "Problem 3 of 3 that match criteria");
  r.lines = {"Search for problems by FEN or with description containing: x"};
  s = FindNextProblem(r, 9, TFindDirection::Forward, false, 1);
  EXPECT_EQ(s.target, -1);
  EXPECT_EQ(s.message, "No problem found that matches search criteria\n\nSearch for problems by FEN or with description containing: x\n");
  s = FindNextProblem(r, 9, TFindDirection::Backward, false, 1);
  EXPECT_EQ(s.target, 7);
  EXPECT_EQ(s.status, "Problem 2 of 3 that match criteria");
  // Between two results: the next higher one, the index unchanged.
  s = FindNextProblem(r, 8, TFindDirection::Forward, false, 1);
  EXPECT_EQ(s.target, 9);
  EXPECT_EQ(r.index, 1u);
  // A single result has no F3 hint; similar results are announced once, not when quiet.
  TSearchResults one;
  one.found = {4};
  one.similarState = 1;
  s = FindNextProblem(one, 4, TFindDirection::First, true, 1);
  EXPECT_FALSE(s.announceSimilar);
  EXPECT_EQ(s.status, "Found similar problems: 1");
  one.similarState = 1;
  EXPECT_TRUE(FindNextProblem(one, 4, TFindDirection::First, false, 1).announceSimilar);
  EXPECT_FALSE(FindNextProblem(one, 4, TFindDirection::First, false, 1).announceSimilar);
}

TEST(AuthorListTest, Shortening) {
  struct Case {
    const char* in;
    bool etAl;
    const char* out;
  } cases[] = {
      {"Smith", false, "Smith"},
      {"", false, ""},
      {"John Henry Smith", false, "J. H. Smith"},
      {"Jo Smith", false, "Jo Smith"},
      {"Ludwig van Beethoven", false, "L. van Beethoven"},
      {"Anna Marie Kowalska-Nowak", false, "A. M. Kowalska-Nowak"},
      {"John Smith, Adam Brown, 1st Prize 1990", false, "J. Smith, A. Brown, 1st Prize 1990"},
      {"John Smith, Adam Brown, Carl White", false, "J. Smith, A. Brown, C. White"},
      {"John Smith, Adam Brown, Carl White, Dan Black, Eve Green, 1st Prize", false, "John Smith et al., 1st Prize"},
      {"John Smith, Adam Brown, 2 HM, Carl White, Dan Black", false, "J. Smith, A. Brown, 2 HM, Carl White, Dan Black"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenAuthorList(c.in, c.etAl), c.out) << c.in;
  EXPECT_EQ(AbbreviateFirstNames("Łukasz Żyła"), "Ł. Żyła");

  std::vector<TDescriptionSegment> segments{{"John Henry Smith", "", ""}, {"Source", "m", ""}, {"Adam Bede Brown", "", ""}};
  std::string line;
  ShortenDescriptionSegments(segments, line, true);
  EXPECT_EQ(line, "J. H. SmithSourceAdam Bede Brown");
  EXPECT_EQ(segments[0].full, "John Henry Smith");
  ShortenDescriptionSegments(segments, line, false);
  EXPECT_EQ(line, "J. H. SmithS...Adam Bede Brown");
  std::vector<TDescriptionSegment> plain{{"Smith", "", ""}};
  ShortenDescriptionSegments(plain, line, true);
  EXPECT_TRUE(plain[0].full.empty());
  // Fitting a description to a width shortens the author list before it cuts.
  const auto perChar = [](const std::string& t) { return static_cast<int>(t.size()) * 7; };
  std::vector<TTextSegment> description{{"John Henry Smith, Adam Brown, 1st Prize 1990", "", ""}};
  const std::string fitted = FitTextToWidth(description[0].display, perChar, 7 * 40, &description);
  EXPECT_EQ(fitted, "J. H. Smith, A. Brown, 1st Prize 1990");
  EXPECT_EQ(description[0].display, fitted);
  EXPECT_EQ(description[0].full, "John Henry Smith, Adam Brown, 1st Prize 1990");
  std::vector<TDescriptionSegment> none;
  line = "kept";
  ShortenDescriptionSegments(none, line, true);
  EXPECT_EQ(line, "kept");
}

TEST(VariantAnimationTest, PauseWaitsWithoutSpinningResumeAndStop) {
  TVariantAnimation animation;
  std::atomic<size_t> shown{0};
  std::atomic<int> done{-1};
  animation.Start(5, 20, [&](size_t) { ++shown; }, [&](bool stopped) { done = stopped ? 1 : 0; });
  animation.Pause();
  EXPECT_EQ(animation.State(), TVariantAnimation::TState::Paused);
  const std::clock_t cpu = std::clock();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Paused: no step, and the process spent (almost) no processor time meanwhile.
  EXPECT_LE(shown.load(), 1u);
  EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.1);
  animation.Resume();
  for (int i = 0; i < 500 && done.load() < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(done.load(), 0);
  EXPECT_EQ(shown.load(), 5u);
  EXPECT_EQ(animation.State(), TVariantAnimation::TState::Idle);
  // A stop while paused ends it at once.
  done = -1;
  animation.Start(100, 1000, [&](size_t) { ++shown; }, [&](bool stopped) { done = stopped ? 1 : 0; });
  animation.Pause();
  const auto begin = std::chrono::steady_clock::now();
  animation.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
  EXPECT_EQ(done.load(), 1);
}
