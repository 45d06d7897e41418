// The collection commands of the window under a display: open, reload and
// outside changes, navigation, undo and redo, the description edit box, find
// next and previous, appending and removing the problems of another file.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "app/shell/CollectionSearch.h"
#include "app/window/CollectionWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "board/ChessException.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Pump(const std::function<bool()>& pred, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class TBoxes : public TDialogs {
 public:
  TBoxAnswer Box(wxWindow*, const std::string& text, const std::string&, TBoxKind, TBoxButtons) override {
    texts.push_back(text);
    if (answers.empty()) return TBoxAnswer::Ok;
    const TBoxAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string AskOpenFileName(wxWindow*, const std::string&) override { return openPath; }
  std::string AskSaveFileName(wxWindow*, const std::string&) override { return savePath; }
  bool Saw(const std::string& part) const {
    for (const auto& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> texts;
  std::deque<TBoxAnswer> answers;
  std::string openPath, savePath;
};

const char* kThree =
    "UTF-8\n\n"
    "1 #2\n//!VARIANTS\n//!{Main variant} Ra1-a6 b7:a6 b6-b7\n//!{Try} Ra1-a2\n//!ENDVARIANTS\n"
    "{ Description: Alpha study\n FEN: kbK5/pp6/1P6/8/8/8/8/R7 }\n\n"
    "2 #3\n{ Description: Beta study\n FEN: 7k/8/6K1/8/8/8/8/R7 }\n\n"
    "5 #2\n{ Description: Gamma\n FEN: 8/4k3/8/4K3/8/8/8/Q7 }\n";

class CollectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_collwin_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetDialogs(&boxes);
    g_nLanguageId = 1;
    file = dir / "coll.cp";
    std::ofstream(file) << kThree;
  }
  void TearDown() override {
    SetFindDialogHook({});
    if (TMainFrame* frame = Program().Frame()) {
      for (int n : Program().running.Numbers()) Program().running.Remove(n);
      boxes.answers.assign(8, TBoxAnswer::No);
      frame->Close(true);
      Pump([] { return Program().Frame() == nullptr; }, 5000);
    }
    Program().Finish();
    SetDialogs(nullptr);
    fs::remove_all(dir);
  }
  TMainFrame* Start() {
    TStartArgs args;
    args.onlineTablebase = false;
    args.startDirectory = dir;
    args.commandLine = file.string();
    args.instanceLockPath = dir / "instance.lock";
    EXPECT_TRUE(Program().Start(args));
    TMainFrame* frame = Program().Frame();
    EXPECT_TRUE(Pump([&] { return frame->InitComplete(); }, 10000));
    Pump([] { return false; }, 50);
    boxes.texts.clear();
    return frame;
  }
  // Another program rewrites the file (its time clearly later).
  void WriteOutside(const std::string& text) {
    std::ofstream(file, std::ios::trunc) << text;
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  }

  fs::path dir, file;
  TBoxes boxes;
};

TEST_F(CollectionWindowTest, OwnSaveIsNotReportedOutsideChangeReloadsAndAFailedReloadKeepsTheProblems) {
  TMainFrame* frame = Start();
  ASSERT_EQ(g_ProblemCollection.m_mapProblems.size(), 3u);
  // Our own save: no question about an outside change.
  frame->CurrentProblem()->m_wsDescription = "Alpha edited";
  EXPECT_TRUE(frame->IsCurrentProblemModified());
  ASSERT_TRUE(frame->DispatchCommand(123));
  EXPECT_FALSE(frame->IsCurrentProblemModified());
  EXPECT_NE(Read(file).find("Alpha edited"), std::string::npos);
  // Another file of the same folder changes: nothing is asked either.
  std::ofstream(dir / "neighbour.txt") << "x";
  Pump([] { return false; }, 2500);
  EXPECT_TRUE(boxes.texts.empty());

  // Another program drops problem 5: the question comes, Yes reloads.
  const std::string text = Read(file);
  boxes.answers = {TBoxAnswer::Yes};
  WriteOutside(text.substr(0, text.find("\n5 #2")));
  ASSERT_TRUE(Pump([&] { return !boxes.texts.empty(); }, 5000));
  EXPECT_NE(boxes.texts[0].find("Do you want to reload the file?"), std::string::npos);
  ASSERT_TRUE(Pump([] { return g_ProblemCollection.m_mapProblems.size() == 2; }, 3000));
  EXPECT_EQ(frame->CurrentProblemNumber(), 1);
  EXPECT_EQ(frame->Collection().history.Numbers(), std::vector<int32_t>{1});

  // Emptied by another program: the reload fails, the problems stay, the problem counts as modified.
  boxes.texts.clear();
  boxes.answers = {TBoxAnswer::Yes, TBoxAnswer::Ok};
  WriteOutside("UTF-8\n");
  ASSERT_TRUE(Pump([&] { return boxes.texts.size() >= 2; }, 5000));
  // The reader refuses a file without problems (or the reload finds none).
  EXPECT_TRUE(boxes.texts[1] == "File cannot be empty." || boxes.texts[1].find("Unexpected end of file") != std::string::npos)
      << boxes.texts[1];
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.size(), 2u);
  EXPECT_TRUE(frame->IsCurrentProblemModified());
  // The same change is not offered again.
  boxes.texts.clear();
  Pump([] { return false; }, 1500);
  EXPECT_TRUE(boxes.texts.empty());
  // A modified problem meets an outside change with the warning only.
  WriteOutside(kThree);
  ASSERT_TRUE(Pump([&] { return !boxes.texts.empty(); }, 5000));
  EXPECT_NE(boxes.texts[0].find("Any unsaved changes will be lost."), std::string::npos);
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.size(), 2u);

  // Opening another file through the dialog (the changes dropped).
  const fs::path other = dir / "other.cp";
  std::ofstream(other) << "UTF-8\n\n7 #2\n{ FEN: 4k3/8/8/8/8/8/8/4K2R }\n";
  boxes.openPath = other.string();
  boxes.answers = {TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(122));
  EXPECT_EQ(g_ProblemCollection.m_strPath, other.string());
  EXPECT_EQ(frame->CurrentProblemNumber(), 7);
  // A file that cannot be read leaves the open one as it was.
  const fs::path broken = dir / "broken.cp";
  std::ofstream(broken) << "UTF-8\n\n1 #2\n{ FEN: not a fen }\n";
  boxes.openPath = broken.string();
  boxes.texts.clear();
  ASSERT_TRUE(frame->DispatchCommand(122));
  EXPECT_EQ(g_ProblemCollection.m_strPath, other.string());
  EXPECT_EQ(frame->CurrentProblemNumber(), 7);
  EXPECT_FALSE(boxes.texts.empty());
}

TEST_F(CollectionWindowTest, NavigationWrapsOffersANewProblemAndKeepsAHistory) {
  TMainFrame* frame = Start();
  struct Step {
    int command;
    std::deque<TBoxAnswer> answers;
    int expected;
  } steps[] = {
      {146, {}, 5},                    // previous wraps from the first to the last
      {146, {}, 2},
      {145, {}, 5},
      {145, {TBoxAnswer::No}, 5},      // last problem: no new one
      {145, {TBoxAnswer::Yes}, 6},     // a new problem numbered last + 1
      {146, {TBoxAnswer::No}, 5},      // its changes dropped: it disappears
      {159, {}, 1},
      {160, {}, 5},
      {167, {}, 1},                    // back in the history
      {168, {}, 5},                    // and forward
  };
  for (const Step& s : steps) {
    boxes.answers = s.answers;
    ASSERT_TRUE(frame->DispatchCommand(s.command));
    EXPECT_EQ(frame->CurrentProblemNumber(), s.expected) << "command " << s.command;
  }
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.count(6), 0u);
  EXPECT_TRUE(boxes.Saw("This is the last problem.\nDo you want to create a new one?"));
  EXPECT_TRUE(boxes.Saw("There are changes in the current problem.\nDo you want to save them?"));
  // New problem from the menu counts as modified at once.
  ASSERT_TRUE(frame->DispatchCommand(147));
  EXPECT_EQ(frame->CurrentProblemNumber(), 6);
  EXPECT_TRUE(frame->IsCurrentProblemModified());
}

TEST_F(CollectionWindowTest, UndoAndRedoTable) {
  TMainFrame* frame = Start();
  TChessProblem* p = frame->CurrentProblem();
  auto& c = frame->Collection();
  struct Step {
    int command;
    int plies;
    size_t undo, redo;
  } steps[] = {
      {210, 5, 1, 0},  // +1 move
      {210, 7, 2, 0},
      {208, 5, 1, 1},  // undo
      {208, 3, 0, 2},
      {208, 3, 0, 2},  // nothing left
      {209, 5, 1, 1},  // redo
      {211, 3, 2, 0},  // a new change empties the redo states
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(frame->DispatchCommand(s.command));
    EXPECT_EQ(p->m_shPlies, s.plies) << s.command;
    EXPECT_EQ(c.undo.UndoCount(), s.undo) << s.command;
    EXPECT_EQ(c.undo.RedoCount(), s.redo) << s.command;
  }
  EXPECT_TRUE(frame->MenuEnabled(208));
  EXPECT_FALSE(frame->MenuEnabled(209));
  // Moving to another problem drops the undo states.
  boxes.answers = {TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(145));
  EXPECT_EQ(c.undo.UndoCount(), 0u);
}

TEST_F(CollectionWindowTest, InlineDescriptionEditEscapeRestoresEnterCommits) {
  TMainFrame* frame = Start();
  TChessProblem* p = frame->CurrentProblem();
  auto& c = frame->Collection();
  ASSERT_TRUE(frame->DispatchCommand(325));
  ASSERT_NE(c.descriptionEdit, nullptr);
  wxTextCtrl* edit = c.descriptionEdit;
  EXPECT_EQ(edit->GetSize().x, 480);
  edit->SetValue("Typed live");
  EXPECT_EQ(p->m_wsDescription, "Typed live");  // follows the typing
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(escape);
  EXPECT_EQ(c.descriptionEdit, nullptr);
  EXPECT_EQ(p->m_wsDescription, "Alpha study");
  EXPECT_EQ(c.undo.UndoCount(), 0u);
  EXPECT_FALSE(frame->IsCurrentProblemModified());

  ASSERT_TRUE(frame->DispatchCommand(325));
  edit = c.descriptionEdit;
  ASSERT_NE(edit, nullptr);
  edit->SetValue("Committed");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
  enter.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(c.descriptionEdit, nullptr);
  EXPECT_EQ(p->m_wsDescription, "Committed");
  EXPECT_EQ(c.undo.UndoCount(), 1u);
  EXPECT_TRUE(frame->IsCurrentProblemModified());
  ASSERT_TRUE(frame->DispatchCommand(208));
  EXPECT_EQ(p->m_wsDescription, "Alpha study");
  Pump([] { return false; }, 50);  // the closed boxes are destroyed
}

TEST_F(CollectionWindowTest, FindNextAndPreviousWithF3) {
  TMainFrame* frame = Start();
  SetFindDialogHook([](wxWindow*, TSearchCriteria& criteria) {
    criteria.text = "study";
    return true;
  });
  ASSERT_TRUE(frame->DispatchCommand(630));
  EXPECT_EQ(frame->CurrentProblemNumber(), 1);
  EXPECT_EQ(frame->StatusText(),
            "Found problems that match criteria: 2 (use F3/Shift+F3 to navigate to next/previous matching problem)");
  ASSERT_TRUE(frame->DispatchCommand(653));  // F3
  EXPECT_EQ(frame->CurrentProblemNumber(), 2);
  EXPECT_EQ(frame->StatusText(), "Problem 2 of 2 that match criteria");
  boxes.texts.clear();
  ASSERT_TRUE(frame->DispatchCommand(653));
  EXPECT_EQ(frame->CurrentProblemNumber(), 2);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("No problem found that matches search criteria"), std::string::npos);
  ASSERT_TRUE(frame->DispatchCommand(673));  // Shift+F3
  EXPECT_EQ(frame->CurrentProblemNumber(), 1);
  EXPECT_EQ(frame->StatusText(), "Problem 1 of 2 that match criteria");
  // Similar positions: the shown one is never listed.
  ASSERT_TRUE(frame->DispatchCommand(207));
  EXPECT_EQ(frame->Collection().results.found.count(1), 0u);
  // A hostile pattern ends promptly with the error box.
  for (auto& [n, problem] : g_ProblemCollection.m_mapProblems) problem->m_wsDescription = std::string(20000, 'a') + "!";
  SetFindDialogHook([](wxWindow*, TSearchCriteria& criteria) {
    criteria.text = "^(\\w+\\s?)*$";
    criteria.regularExpression = true;
    return true;
  });
  boxes.texts.clear();
  boxes.answers.assign(4, TBoxAnswer::No);
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(frame->DispatchCommand(630));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
  EXPECT_TRUE(boxes.Saw("An error occurred during search."));
  EXPECT_TRUE(frame->Collection().results.found.empty());
}

TEST_F(CollectionWindowTest, AppendRemoveAndSaveAsWithTemporaryFiles) {
  TMainFrame* frame = Start();
  const fs::path other = dir / "other.cp";
  std::ofstream(other) << "UTF-8\n\n1 #4\n{ FEN: 7k/8/6K1/8/8/8/8/R7 }\n\n2 #2\n{ FEN: 4k3/8/8/8/8/8/8/4K2R }\n";
  const std::string before = Read(file);
  boxes.openPath = other.string();
  // Rejected: nothing changes in memory or on disk.
  boxes.answers = {TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(126));
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_NE(boxes.texts.back().find("Appended problems: 1"), std::string::npos);
  EXPECT_NE(boxes.texts.back().find("2 #3 vs. #4"), std::string::npos);
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.size(), 3u);
  EXPECT_EQ(Read(file), before);
  // Accepted: problem 6 appended and saved.
  boxes.answers = {TBoxAnswer::Yes};
  ASSERT_TRUE(frame->DispatchCommand(126));
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.count(6), 1u);
  EXPECT_NE(Read(file).find("\n6 #2"), std::string::npos);
  EXPECT_EQ(frame->CurrentProblemNumber(), 1);
  // Removing the problems present in the other file (2 and 6), answer Yes.
  boxes.answers = {TBoxAnswer::Yes};
  ASSERT_TRUE(frame->DispatchCommand(128));
  EXPECT_NE(boxes.texts.back().find("Removed problems: 2"), std::string::npos);
  EXPECT_EQ(g_ProblemCollection.m_mapProblems.size(), 2u);
  EXPECT_EQ(Read(file).find("\n6 #2"), std::string::npos);

  // Save As onto an existing file asks first; No leaves that file alone.
  const fs::path existing = dir / "existing.cp";
  std::ofstream(existing) << "keep me";
  boxes.savePath = existing.string();
  boxes.texts.clear();
  boxes.answers = {TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(124));
  EXPECT_TRUE(boxes.Saw("already exists.\nDo you want to replace it?"));
  EXPECT_EQ(Read(existing), "keep me");
  EXPECT_EQ(g_ProblemCollection.m_strPath, file.string());
  boxes.answers = {TBoxAnswer::Yes};
  ASSERT_TRUE(frame->DispatchCommand(124));
  EXPECT_EQ(g_ProblemCollection.m_strPath, existing.string());
  EXPECT_NE(Read(existing).find("Alpha study"), std::string::npos);
}

TEST_F(CollectionWindowTest, VariantsAndTheProblemCombobox) {
  TMainFrame* frame = Start();
  TChessProblem* p = frame->CurrentProblem();
  auto& c = frame->Collection();
  // Show main variant: the position after its last move becomes the shown one.
  ASSERT_TRUE(frame->DispatchCommand(274));
  ASSERT_NE(p->m_pCurrent, nullptr);
  EXPECT_EQ(p->m_pCurrent->m_aBoard[SquareOf(1, 6)], WP);
  EXPECT_EQ(frame->StatusText(), "Main variant: Ra1-a6 b7:a6 b6-b7");
  // Shortening the stipulation while moves are shown asks first; lengthening does not.
  boxes.texts.clear();
  boxes.answers = {TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(211));
  EXPECT_EQ(p->m_shPlies, 3);
  EXPECT_TRUE(boxes.Saw("Are you sure you want to change stipulation?"));
  ASSERT_TRUE(frame->DispatchCommand(210));
  EXPECT_EQ(p->m_shPlies, 5);
  EXPECT_EQ(p->m_pCurrent, p->GetStartPosition());
  ASSERT_TRUE(frame->DispatchCommand(208));
  EXPECT_EQ(p->m_shPlies, 3);
  ASSERT_TRUE(frame->DispatchCommand(274));
  boxes.texts.clear();
  // The comment of the shown move: Escape restores it, Enter keeps it (without ']') with one undo step.
  ASSERT_TRUE(frame->DispatchCommand(290));
  ASSERT_NE(c.commentEdit, nullptr);
  c.commentEdit->SetValue("temporary");
  EXPECT_EQ(p->m_Variants.at("Main variant").m_Moves[2].m_wsComment, "temporary");
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  c.commentEdit->GetEventHandler()->ProcessEvent(escape);
  EXPECT_EQ(c.commentEdit, nullptr);
  EXPECT_EQ(p->m_Variants.at("Main variant").m_Moves[2].m_wsComment, "");
  EXPECT_EQ(c.undo.UndoCount(), 0u);
  ASSERT_TRUE(frame->DispatchCommand(290));
  ASSERT_NE(c.commentEdit, nullptr);
  c.commentEdit->SetValue("mate]");
  wxCommandEvent commit(wxEVT_TEXT_ENTER, c.commentEdit->GetId());
  c.commentEdit->GetEventHandler()->ProcessEvent(commit);
  EXPECT_EQ(p->m_Variants.at("Main variant").m_Moves[2].m_wsComment, "mate");
  EXPECT_TRUE(boxes.Saw("Comments cannot contain the character ']'."));
  EXPECT_EQ(c.undo.UndoCount(), 1u);
  ASSERT_TRUE(frame->DispatchCommand(208));
  EXPECT_EQ(p->m_Variants.at("Main variant").m_Moves[2].m_wsComment, "");
  // The moves shown, saved as another variant.
  ASSERT_TRUE(frame->DispatchCommand(274));
  ASSERT_TRUE(frame->DispatchCommand(271));
  ASSERT_NE(c.variantCombo, nullptr);
  EXPECT_EQ(c.variantCombo->GetString(0), "Main variant");
  c.variantCombo->SetValue("Copy");
  wxCommandEvent save(wxEVT_TEXT_ENTER, c.variantCombo->GetId());
  c.variantCombo->GetEventHandler()->ProcessEvent(save);
  ASSERT_EQ(p->m_Variants.count("Copy"), 1u);
  EXPECT_TRUE(p->m_Variants.at("Copy").SameMoves(p->m_Variants.at("Main variant"), false));
  ASSERT_TRUE(frame->DispatchCommand(208));
  EXPECT_EQ(p->m_Variants.count("Copy"), 0u);
  ASSERT_TRUE(frame->DispatchCommand(274));
  // Animate, pause with the Pause command (the animation thread waits), resume, stop.
  ASSERT_TRUE(frame->DispatchCommand(275));
  EXPECT_TRUE(frame->MenuEnabled(278));
  ASSERT_TRUE(frame->DispatchCommand(635));
  EXPECT_EQ(c.animation.State(), TVariantAnimation::TState::Paused);
  ASSERT_TRUE(frame->DispatchCommand(635));
  EXPECT_EQ(c.animation.State(), TVariantAnimation::TState::Running);
  ASSERT_TRUE(frame->DispatchCommand(278));
  EXPECT_EQ(c.animation.State(), TVariantAnimation::TState::Idle);
  // Remove a variant through the variant combobox: Enter, then Yes.
  ASSERT_TRUE(frame->DispatchCommand(280));
  ASSERT_NE(c.variantCombo, nullptr);
  c.variantCombo->SetValue("{Try}");
  boxes.answers = {TBoxAnswer::Yes};
  wxCommandEvent enter(wxEVT_TEXT_ENTER, c.variantCombo->GetId());
  c.variantCombo->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(p->m_Variants.count("Try"), 0u);
  EXPECT_TRUE(boxes.Saw("Do you really want to delete variant \"Try\"?"));
  EXPECT_EQ(c.undo.UndoCount(), 1u);
  // Rename the shown variant; renaming onto an existing name is refused.
  ASSERT_TRUE(frame->DispatchCommand(279));
  ASSERT_NE(c.variantCombo, nullptr);
  c.variantCombo->SetValue("Solution");
  wxCommandEvent enter2(wxEVT_TEXT_ENTER, c.variantCombo->GetId());
  c.variantCombo->GetEventHandler()->ProcessEvent(enter2);
  EXPECT_EQ(p->m_Variants.count("Solution"), 1u);
  // A language switch renames the main variant without counting as a change.
  EXPECT_TRUE(frame->IsCurrentProblemModified());  // the variant edits above
  boxes.answers = {TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(146));
  ASSERT_TRUE(frame->DispatchCommand(159));  // back on problem 1, unmodified
  p = frame->CurrentProblem();
  ASSERT_TRUE(frame->DispatchCommand(285));
  EXPECT_EQ(p->m_Variants.count("Wariant główny"), 1u);
  EXPECT_FALSE(frame->IsCurrentProblemModified());
  ASSERT_TRUE(frame->DispatchCommand(286));
  EXPECT_EQ(p->m_Variants.count("Main variant"), 1u);
  // Problem combobox: the typed number is shown; an unknown one is ignored.
  boxes.answers = {TBoxAnswer::No};  // drop the variant edits
  ASSERT_TRUE(frame->DispatchCommand(154));
  ASSERT_NE(c.problemCombo, nullptr);
  c.problemCombo->SetValue("5");
  wxCommandEvent go(wxEVT_TEXT_ENTER, c.problemCombo->GetId());
  c.problemCombo->GetEventHandler()->ProcessEvent(go);
  EXPECT_EQ(frame->CurrentProblemNumber(), 5);
  EXPECT_EQ(c.problemCombo, nullptr);
  ASSERT_TRUE(frame->DispatchCommand(155));
  ASSERT_NE(c.problemCombo, nullptr);
  c.problemCombo->SetValue("44");
  wxCommandEvent none(wxEVT_TEXT_ENTER, c.problemCombo->GetId());
  c.problemCombo->GetEventHandler()->ProcessEvent(none);
  EXPECT_EQ(frame->CurrentProblemNumber(), 5);
  Pump([] { return false; }, 50);
}

TEST_F(CollectionWindowTest, TagsGameProblemAndTheFenCheckOfATextFile) {
  TMainFrame* frame = Start();
  TChessProblem* p = frame->CurrentProblem();
  auto& c = frame->Collection();
  // Remove mode on a problem without tags opens nothing.
  ASSERT_TRUE(frame->DispatchCommand(162));
  EXPECT_EQ(c.tagCombo, nullptr);
  EXPECT_TRUE(boxes.Saw("No tags are assigned to this problem"));
  // A new tag is asked for and created without its blanks.
  ASSERT_TRUE(frame->DispatchCommand(161));
  ASSERT_NE(c.tagCombo, nullptr);
  c.tagCombo->SetValue("  theme  ");
  boxes.answers = {TBoxAnswer::Yes};
  wxCommandEvent enter(wxEVT_TEXT_ENTER, c.tagCombo->GetId());
  c.tagCombo->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(c.tagCombo, nullptr);
  EXPECT_EQ(p->m_Tags, std::set<std::string>{"theme"});
  EXPECT_EQ(g_setAllTags.count("theme"), 1u);
  ASSERT_TRUE(frame->DispatchCommand(208));
  EXPECT_TRUE(p->m_Tags.empty());

  // The FEN check of a text file: an existing list file is replaced only after a question.
  const fs::path text = dir / "games.txt";
  std::ofstream(text) << "known 7k/8/6K1/8/8/8/8/R7 w - - 0 1\nnew 4k3/8/8/8/8/8/8/4K2R\n";
  const fs::path list = dir / "games.txt.FENNotFound.txt";
  std::ofstream(list) << "old list";
  boxes.openPath = text.string();
  boxes.texts.clear();
  boxes.answers = {TBoxAnswer::Yes, TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(218));
  EXPECT_TRUE(boxes.Saw("already exists.\nDo you want to replace it?"));
  EXPECT_EQ(Read(list), "old list");
  boxes.answers = {TBoxAnswer::Yes, TBoxAnswer::Yes};
  ASSERT_TRUE(frame->DispatchCommand(218));
  EXPECT_EQ(Read(list), "new 4k3/8/8/8/8/8/8/4K2R\n");
  EXPECT_TRUE(boxes.Saw("2 FEN code(s) found.\n\n1 of them were not found"));

  // A new game from the initial position: kind 4, 255 plies, modified at once.
  Pump([] { return false; }, 50);
  ASSERT_TRUE(frame->DispatchCommand(166));
  TChessProblem* game = frame->CurrentProblem();
  EXPECT_EQ(frame->CurrentProblemNumber(), 6);
  EXPECT_EQ(game->m_nKind, ProblemGamePosition);
  EXPECT_EQ(game->m_shPlies, 255);
  EXPECT_EQ(game->GetStartPosition()->m_aBoard[SquareOf(4, 0)], WK);
  EXPECT_TRUE(frame->IsCurrentProblemModified());
}

TEST_F(CollectionWindowTest, OpeningStopsTheSearchesWhileCommandsAreRefused) {
  std::ofstream(file) << "UTF-8\n\n1 #9\n{ FEN: r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R }\n";
  TMainFrame* frame = Start();
  ASSERT_TRUE(frame->DispatchCommand(140));
  Pump([] { return false; }, 200);
  ASSERT_EQ(Program().running.Count(), 1);
  // No: nothing changes and the search goes on.
  const fs::path other = dir / "other.cp";
  std::ofstream(other) << "UTF-8\n\n3 #2\n{ FEN: 4k3/8/8/8/8/8/8/4K2R }\n";
  boxes.openPath = other.string();
  boxes.answers = {TBoxAnswer::No};
  ASSERT_TRUE(frame->DispatchCommand(122));
  EXPECT_EQ(Program().running.Count(), 1);
  EXPECT_EQ(g_ProblemCollection.m_strPath, file.string());
  // Yes: the search stops; while the window waits for it, another command is refused.
  struct TNested : TBoxes {
    TMainFrame* frame = nullptr;
    bool nestedAccepted = true;
    TBoxAnswer Box(wxWindow* o, const std::string& t, const std::string& c, TBoxKind k, TBoxButtons b) override {
      nestedAccepted = frame->DispatchCommand(145);
      return TBoxes::Box(o, t, c, k, b);
    }
  } nested;
  nested.frame = frame;
  nested.openPath = other.string();
  nested.answers = {TBoxAnswer::Yes};
  SetDialogs(&nested);
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(frame->DispatchCommand(122));
  SetDialogs(&boxes);
  // The engine's report ends the wait (not its time limit).
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(8));
  EXPECT_FALSE(nested.nestedAccepted);
  EXPECT_EQ(Program().running.Count(), 0);
  EXPECT_EQ(g_ProblemCollection.m_strPath, other.string());
  EXPECT_EQ(frame->CurrentProblemNumber(), 3);
}

TEST_F(CollectionWindowTest, TheFindDialogKeepsItsCriteria) {
  TMainFrame* frame = Start();
  frame->Collection().criteria.text = "Beta";
  frame->Collection().criteria.material[9] = {0, 5};  // pawns
  // The real dialog: OK as soon as it shows; the fields hold the remembered criteria.
  std::function<void()> pressOk = [&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) {
        d->EndModal(wxID_OK);
        return;
      }
    frame->CallAfter(pressOk);
  };
  frame->CallAfter(pressOk);
  ASSERT_TRUE(frame->DispatchCommand(630));
  EXPECT_EQ(frame->CurrentProblemNumber(), 2);
  EXPECT_EQ(frame->Collection().criteria.text, "Beta");
  EXPECT_EQ(frame->Collection().criteria.material[9].max, 5);
  EXPECT_EQ(frame->Collection().results.found, std::set<int32_t>{2});
}

}  // namespace
