// The window program under a display (Xvfb in the test command): start-up in a
// folder, instance note, autosave offer, timers and busy icon from threads,
// menus in three languages, accelerators, closing, screenshots, solving.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <sched.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "app/shell/FileUtils.h"
#include "app/shell/Menus.h"
#include "app/window/BoardViewWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/Icons.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "app/window/SiteMessages.h"
#include "board/ChessException.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "app/window/GenerationWindow.h"
#include "registers/GlobalRegister.h"
#include "solving/Progress.h"
#include "tests/TestSquares.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Dispatches window events until pred holds or the time runs out.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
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

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

// Answers boxes from a script and records them.
class TScriptedDialogs : public TDialogs {
 public:
  struct TRecord {
    std::string text, caption;
    bool ownerless;
    bool windowExisted;
  };
  TBoxAnswer Box(wxWindow* owner, const std::string& text, const std::string& caption, TBoxKind, TBoxButtons) override {
    boxes.push_back({text, caption, owner == nullptr, Program().Frame() != nullptr});
    // The engine's thread-count proposal comes whenever a search starts: refused, not scripted.
    if (text.rfind("Engine wants to force a different number of threads", 0) == 0) return TBoxAnswer::No;
    if (answers.empty()) return TBoxAnswer::Ok;
    const TBoxAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string AskOpenFileName(wxWindow*, const std::string&) override { return openPath; }
  std::string AskSaveFileName(wxWindow*, const std::string&) override { return std::string(); }

  std::vector<TRecord> boxes;
  std::deque<TBoxAnswer> answers;
  std::string openPath;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_window_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetDialogs(&dialogs);
    g_nLanguageId = 1;
  }
  void TearDown() override {
    CloseProgram(true);
    SetDialogs(nullptr);
    fs::remove_all(dir);
  }

  TMainFrame* Start(const std::string& commandLine = "", unsigned minimumStartMs = 0) {
    TStartArgs args;
    args.onlineTablebase = false;
    args.startDirectory = dir;
    args.commandLine = commandLine;
    args.instanceLockPath = dir / "instance.lock";
    args.minimumStartMs = minimumStartMs;
    EXPECT_TRUE(Program().Start(args));
    TMainFrame* frame = Program().Frame();
    EXPECT_NE(frame, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return frame->InitComplete(); }));
    PumpFor(50);
    return frame;
  }

  // The window on a KQk problem, the precalc folder in dir; the folder before is returned.
  TMainFrame* StartOnKqk(std::string* savedPrecalcFolder) {
    const fs::path file = dir / "kqk.cp";
    std::ofstream(file) << "UTF-8\n\n1 #6\n{\n\tFEN: 8/8/8/8/8/2k5/8/3QK3\n}\n";
    TMainFrame* frame = Start(file.string());
    *savedPrecalcFolder = g_sPrecalcStartDirectory;
    g_sPrecalcStartDirectory = dir.string();
    ResetPrecalcDirectoryCache();
    dialogs.boxes.clear();
    return frame;
  }

  // Closes the window (answering every question with Yes when forced) and ends the run.
  void CloseProgram(bool force) {
    if (TMainFrame* frame = Program().Frame()) {
      if (force) {
        for (int n : Program().running.Numbers()) Program().running.Remove(n);
        dialogs.answers.assign(8, TBoxAnswer::No);
      }
      frame->Close(force);
      PumpUntil([] { return Program().Frame() == nullptr; }, 5000);
    }
    Program().Finish();
  }

  fs::path dir;
  TScriptedDialogs dialogs;
};

TEST_F(MainWindowTest, StartInAnEmptyFolderCreatesTheFileAndTheLog) {
  TStartArgs args;
  args.onlineTablebase = false;
  args.startDirectory = dir;
  args.instanceLockPath = dir / "instance.lock";
  args.minimumStartMs = 300;
  ASSERT_TRUE(Program().Start(args));
  // The window shows its initial state while the file loads, at least that long without a file named.
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(Program().Frame()->StatusText(), "Initialization... ");
  TMainFrame* frame = Program().Frame();
  ASSERT_TRUE(PumpUntil([&] { return frame->InitComplete(); }));
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(250));
  PumpFor(50);
  EXPECT_TRUE(fs::exists(dir / "myChessProblems.cp"));
  EXPECT_EQ(frame->GetTitle().utf8_string(), "Zindra - Quorvane 9.3");
  EXPECT_EQ(frame->StatusText(), "Number of chess problems in this file: 1");
  EXPECT_EQ(g_ProblemCollection.m_strPath, (dir / "myChessProblems.cp").string());
  // The start enlarges the progress area once; toggled back it is the plain layout.
  EXPECT_TRUE(frame->ProgressAreaEnlarged());
  EXPECT_EQ(frame->GetClientSize(), wxSize(ClientWidth, ClientHeight + EnlargedProgressExtra(3)));
  EXPECT_EQ(frame->ToggleProgressArea(true), 1);
  PumpFor(50);
  EXPECT_EQ(frame->GetClientSize(), wxSize(640, 500));
  EXPECT_EQ(frame->ToggleProgressArea(false), 0);
  // The enlarged area grows with the stipulation: 639, 709 or 959 pixels of window height.
  EXPECT_EQ(EnlargedProgressExtra(3), 639 - 557);
  EXPECT_EQ(EnlargedProgressExtra(79), 709 - 557);
  EXPECT_EQ(EnlargedProgressExtra(129), 959 - 557);
  EXPECT_TRUE(dialogs.boxes.empty());
  CloseProgram(false);
  const std::string log = ReadFile(dir / "Tavrel.log");
  EXPECT_NE(log.find(": Program opened ("), std::string::npos) << log;
  EXPECT_NE(log.find(": Program close ("), std::string::npos) << log;
  EXPECT_LT(log.find("Program opened"), log.find("Program close"));
}

TEST_F(MainWindowTest, SecondInstanceIsNoted) {
  TInstanceLock first(dir / "instance.lock");
  ASSERT_TRUE(first.First());
  Start();
  EXPECT_TRUE(Program().SecondInstance());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].ownerless);
  EXPECT_FALSE(dialogs.boxes[0].windowExisted);
  EXPECT_EQ(dialogs.boxes[0].caption, "Informacja");  // no LanguageId yet: Polish
  CloseProgram(true);

  // With the warning set to 1: no box, a line in front of the status text.
  std::ofstream(dir / "options.ini") << "[chess]\nWarnAboutSecondInstanceOfProgram=1\nLanguageId=1\n";
  dialogs.boxes.clear();
  TMainFrame* frame = Start();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(frame->StatusText().rfind("WARNING: This is not the first instance of the program running.\n", 0), 0u);
}

TEST_F(MainWindowTest, AutoSaveOffer) {
  const fs::path reg = AutoSaveTmpRegPath(dir);
  fs::create_directories(reg.parent_path());
  auto prepare = [&](bool withCp) {
    std::ofstream(reg) << "register";
    std::ofstream(fs::path(reg.string() + ".ini")) << "[AutoSave]\nProcessId=999999999\nProcessFileName=/gone\n";
    if (withCp)
      std::ofstream(AutoSaveCpPath(dir)) << "UTF-8\n\n7 #3\n{\n\tFEN: 7k/8/8/8/8/8/8/K6R\n}\n";
    else
      fs::remove(AutoSaveCpPath(dir));
  };

  prepare(false);  // no AutoSave.cp: information only
  Start();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("If this data is not needed"), std::string::npos);
  CloseProgram(true);

  prepare(true);  // No: nothing changes, asked again next time
  dialogs.boxes.clear();
  dialogs.answers = {TBoxAnswer::No};
  Start();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("Do you want to use it automatically"), std::string::npos);
  EXPECT_FALSE(Program().ResumeAutoSave());
  EXPECT_TRUE(fs::exists(reg));
  CloseProgram(true);

  dialogs.boxes.clear();  // Yes: the autosaved problem is opened with its saved description and solved again
  dialogs.answers = {TBoxAnswer::Yes};
  std::ofstream(fs::path(reg.string() + ".ini"), std::ios::app) << "Description=Resumed analysis\n";
  TMainFrame* frame = Start();
  EXPECT_TRUE(Program().ResumeAutoSave());
  EXPECT_EQ(frame->CurrentProblemNumber(), 7);
  ASSERT_NE(frame->CurrentProblem(), nullptr);
  EXPECT_EQ(frame->CurrentProblem()->m_wsDescription, "Resumed analysis");
  EXPECT_EQ(LoadIniFile(reg.string() + ".ini").GetInt("AutoSave", "ProcessId", 0), ::getpid());
  EXPECT_TRUE(PumpUntil([&] { return frame->LastCommand() == 140; }, 3000));
  EXPECT_TRUE(PumpUntil([] { return Program().running.Count() == 0; }, 60000));
  CloseProgram(true);

  dialogs.boxes.clear();  // Cancel: the register becomes the .BAK and the offer stops
  dialogs.answers = {TBoxAnswer::Cancel};
  Start();
  EXPECT_FALSE(fs::exists(reg));
  EXPECT_EQ(ReadFile(reg.string() + ".BAK"), "register");
  CloseProgram(true);
  dialogs.boxes.clear();
  Start();
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowTest, TimersAndBusyIconFromWorkerThreads) {
  TMainFrame* frame = Start();
  // Problem 1's elapsed timer and the busy animation are separate timers.
  std::thread worker([&] {
    frame->SetBusyIcon(1);
    frame->SetElapsedTimeTimer(1, true);
    frame->SetBusyIcon(1);
    frame->SetElapsedTimeTimer(5, true);
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return frame->ElapsedTimerRunning(1) && frame->ElapsedTimerRunning(5); }));
  EXPECT_TRUE(frame->BusyAnimationRunning());
  EXPECT_EQ(frame->ShownIcon(), TIcon::Busy);
  EXPECT_EQ(Program().busy.Busy(), 2);
  ASSERT_TRUE(PumpUntil([] { return Program().elapsed.Seconds(5) >= 1; }, 3000));
  std::thread([&] {
    frame->SetElapsedTimeTimer(1, false);
    frame->SetBusyIcon(0);
  }).join();
  PumpUntil([&] { return !frame->ElapsedTimerRunning(1); });
  EXPECT_TRUE(frame->BusyAnimationRunning());  // the first end does not stop it
  EXPECT_TRUE(frame->ElapsedTimerRunning(5));
  std::thread([&] { frame->SetBusyIcon(-1); }).join();  // pausing the last one
  PumpUntil([&] { return !frame->BusyAnimationRunning(); });
  EXPECT_EQ(frame->ShownIcon(), TIcon::Paused);
  std::thread([&] {
    frame->SetBusyIcon(2);
    frame->SetBusyIcon(0);
    frame->SetElapsedTimeTimer(5, false);
  }).join();
  PumpUntil([&] { return !frame->ElapsedTimerRunning(5); });
  EXPECT_EQ(frame->ShownIcon(), TIcon::Normal);
  EXPECT_FALSE(frame->BusyAnimationRunning());
  EXPECT_EQ(Program().busy.Busy(), 0);
  EXPECT_EQ(Program().busy.Paused(), 0);
}

TEST_F(MainWindowTest, ClosingWithTwoRunningProblemsAsksToSaveThenQuits) {
  TMainFrame* frame = Start();
  frame->DispatchCommand(210);  // one move more: the problem is modified
  EXPECT_TRUE(frame->IsCurrentProblemModified());
  Program().running.Add(1);
  Program().running.Add(2);
  dialogs.answers = {TBoxAnswer::No, TBoxAnswer::No};  // do not save; do not quit
  frame->Close();
  PumpFor(50);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].caption, "Question");
  EXPECT_EQ(dialogs.boxes[1].text, "Search for solution is pending for 2 problem(s).\nAre you sure you want to quit?");
  ASSERT_NE(Program().Frame(), nullptr);  // refused: still open

  dialogs.boxes.clear();
  dialogs.answers = {TBoxAnswer::No, TBoxAnswer::Yes};
  frame->Close();
  EXPECT_TRUE(PumpUntil([] { return Program().Frame() == nullptr; }));
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(Program().running.Count(), 0);
  Program().Finish();
  EXPECT_NE(ReadFile(dir / "Tavrel.log").find("Program close ("), std::string::npos);
}

TEST_F(MainWindowTest, MenusInThreeLanguages) {
  TMainFrame* frame = Start();
  struct Case {
    int command;
    int id;
    const char* label;
    const char* fileTitle;
  };
  for (const Case& c : {Case{285, 140, "&Rozwiąż\tF5", "&Plik"}, Case{287, 129, "Вийдіть з програми", "Ф&айл"},
                        Case{286, 122, "Open file with chess problems (.cp) ...\tCtrl+O", "&File"}}) {
    EXPECT_TRUE(frame->DispatchCommand(c.command));
    EXPECT_EQ(frame->MenuLabel(c.id), c.label);
    EXPECT_EQ(frame->MenuTitle(0), c.fileTitle);
    EXPECT_EQ(frame->MenuTitle(8), "&Language/Język/Mова");
    for (int lang = 285; lang <= 287; ++lang) EXPECT_EQ(frame->MenuChecked(lang), lang == c.command);
    EXPECT_EQ(LoadIniFile(dir / "options.ini").GetInt("chess", "LanguageId", -1), c.command - 285);
  }
  // Menu states follow the program's state.
  EXPECT_TRUE(frame->MenuEnabled(140));
  EXPECT_FALSE(frame->MenuEnabled(142));
  Program().running.Add(frame->CurrentProblemNumber());
  frame->UpdateMenusAndTooltips();
  EXPECT_FALSE(frame->MenuEnabled(140));
  EXPECT_TRUE(frame->MenuEnabled(142));
  EXPECT_TRUE(frame->MenuEnabled(149));
  Program().running.Remove(frame->CurrentProblemNumber());
  frame->UpdateMenusAndTooltips();
  EXPECT_TRUE(frame->MenuEnabled(140));
}

TEST_F(MainWindowTest, AcceleratorsThroughTheUiSimulator) {
  TMainFrame* frame = Start((fs::path(TAVREL_SOURCE_DIR) / "resources" / "sample_problems.cp").string());
  frame->Raise();
  frame->SetFocus();
  PumpFor(300);
  wxUIActionSimulator sim;
  struct Case {
    int key;
    int modifiers;
    int command;
  };
  for (const Case& c : {Case{WXK_RIGHT, wxMOD_CONTROL | wxMOD_SHIFT, 145}, Case{'L', wxMOD_CONTROL, 295},
                        Case{WXK_LEFT, wxMOD_CONTROL | wxMOD_SHIFT, 146}, Case{WXK_END, wxMOD_CONTROL, 686},
                        Case{'D', wxMOD_CONTROL | wxMOD_SHIFT, 695}}) {
    sim.Char(c.key, c.modifiers);
    EXPECT_TRUE(PumpUntil([&] { return frame->LastCommand() == c.command; }, 3000)) << c.command;
  }
  EXPECT_EQ(frame->CurrentProblemNumber(), GetLastProblemNumber(g_ProblemCollection));
  // In Polish the View item 192 shows "Ctrl+Z" as its text; the key still means Undo (208).
  frame->DispatchCommand(285);
  sim.Char('Z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return frame->LastCommand() == 208; }, 3000));
}

TEST_F(MainWindowTest, ScreenshotsInEachLanguage) {
  TMainFrame* frame = Start((fs::path(TAVREL_SOURCE_DIR) / "resources" / "sample_problems.cp").string());
  fs::create_directories(TAVREL_SCREENSHOT_DIR);
  const char* names[] = {"main_window_pl.png", "main_window_en.png", "main_window_uk.png"};
  for (int language = 0; language < 3; ++language) {
    frame->DispatchCommand(285 + language);
    const fs::path file = fs::path(TAVREL_SCREENSHOT_DIR) / names[language];
    fs::remove(file);
    ASSERT_TRUE(frame->SaveScreenshot(file.string()));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString(file.string()), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_GE(image.GetHeight(), 500);
  }
  // The icons, drawn by the program's own code (copies live in resources/icons/).
  fs::create_directories(fs::path(TAVREL_SCREENSHOT_DIR) / "icons");
  const std::pair<const char*, TIcon> icons[] = {{"normal", TIcon::Normal}, {"busy", TIcon::Busy}, {"paused", TIcon::Paused}};
  for (const auto& [name, kind] : icons)
    for (int size : {16, 32}) {
      const wxBitmap bitmap = DrawProgramIcon(kind, size);
      EXPECT_EQ(bitmap.GetWidth(), size);
      EXPECT_TRUE(bitmap.SaveFile(wxString::Format("%s/icons/tavrel_%s_%d.png", TAVREL_SCREENSHOT_DIR, name, size),
                                  wxBITMAP_TYPE_PNG));
    }
  for (int frameIndex = 0; frameIndex < 8; ++frameIndex)
    EXPECT_TRUE(DrawBusyFrame(frameIndex, 16).SaveFile(
        wxString::Format("%s/icons/tavrel_busy_frame_%d.png", TAVREL_SCREENSHOT_DIR, frameIndex), wxBITMAP_TYPE_PNG));
}

TEST_F(MainWindowTest, SolvingFromTheWindow) {
  TMainFrame* frame = Start((fs::path(TAVREL_SOURCE_DIR) / "resources" / "sample_problems.cp").string());
  ASSERT_EQ(frame->CurrentProblemNumber(), 1);
  EXPECT_TRUE(frame->DispatchCommand(140));  // the #2 may be solved before the command returns
  ASSERT_TRUE(PumpUntil([] { return Program().running.Count() == 0; }, 120000));
  EXPECT_EQ(frame->StatusText().rfind("Ra1-a6 (", 0), 0u) << frame->StatusText();
  // The window follows the engine's end on its own thread.
  EXPECT_TRUE(PumpUntil([&] { return !frame->ElapsedTimerRunning(1) && Program().busy.Busy() == 0; }, 5000));
}

TEST_F(MainWindowTest, SolvingAgainAndStopping) {
  const fs::path file = dir / "long.cp";
  // A middle-game position and a long stipulation: the search runs until it is stopped.
  std::ofstream(file) << "UTF-8\n\n1 #2\n{\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n}\n\n"
                         "2 #9\n{\n\tFEN: r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R\n}\n";
  TMainFrame* frame = Start(file.string());
  for (int round = 0; round < 2; ++round) {  // the same problem twice in a row
    EXPECT_TRUE(frame->DispatchCommand(140));
    ASSERT_TRUE(PumpUntil([] { return Program().running.Count() == 0; }, 60000));
    EXPECT_EQ(frame->StatusText().rfind("Ra1-a6 (", 0), 0u) << frame->StatusText();
  }
  frame->DispatchCommand(145);
  ASSERT_EQ(frame->CurrentProblemNumber(), 2);
  EXPECT_TRUE(frame->DispatchCommand(140));
  PumpFor(300);
  ASSERT_TRUE(Program().running.Contains(2)) << frame->StatusText();
  EXPECT_FALSE(frame->MenuEnabled(140));
  EXPECT_TRUE(frame->MenuEnabled(142));
  EXPECT_TRUE(frame->DispatchCommand(142));
  ASSERT_TRUE(PumpUntil([] { return Program().running.Count() == 0; }, 60000));
  // Stopped: neither a key nor "no solution" is claimed, only the time.
  EXPECT_EQ(frame->StatusText().find("solution"), std::string::npos) << frame->StatusText();
  EXPECT_EQ(frame->StatusText().rfind(" (", 0), 0u) << frame->StatusText();
  EXPECT_TRUE(PumpUntil([] { return Program().busy.Busy() == 0; }, 5000));
  EXPECT_TRUE(frame->MenuEnabled(140));
  // Closing while it runs: the quit question, then the search is stopped and joined.
  EXPECT_TRUE(frame->DispatchCommand(140));
  PumpFor(100);
  dialogs.answers = {TBoxAnswer::Yes};
  frame->Close();
  EXPECT_TRUE(PumpUntil([] { return Program().Frame() == nullptr; }, 60000));
  // Besides the engine's thread-count proposals (answered No), one quit question.
  int quitQuestions = 0;
  for (const auto& box : dialogs.boxes) {
    if (box.text.rfind("Engine wants to force a different number of threads", 0) == 0) continue;
    EXPECT_EQ(box.text, "Search for solution is pending for 1 problem(s).\nAre you sure you want to quit?");
    ++quitQuestions;
  }
  EXPECT_EQ(quitQuestions, 1);
  EXPECT_EQ(Program().running.Count(), 0);
}

// The window solves through the engine threads: with Black to move on the board the best
// defence is searched; two problems run at once, each with its own timer, and the progress
// area shows the line under analysis of the shown one.
TEST_F(MainWindowTest, DefenceAndTwoProblemsAtOnce) {
  const fs::path file = dir / "two.cp";
  std::ofstream(file) << "UTF-8\n\n1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n\n"
                         "2 #9\n{\n\tFEN: r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R\n}\n";
  TMainFrame* frame = Start(file.string());
  ASSERT_EQ(frame->CurrentProblemNumber(), 1);
  ASSERT_TRUE(WindowBoardView().PlayUserMove(MakeMove(Sq("h1"), Sq("h7"))));
  EXPECT_TRUE(frame->DispatchCommand(140));
  ASSERT_TRUE(PumpUntil([] { return Program().running.Count() == 0; }, 60000));
  EXPECT_EQ(frame->StatusText(), "The only reply: Ka8-b8");
  WindowBoardView().ResetToStartingPosition(true, true);

  frame->DispatchCommand(145);
  ASSERT_EQ(frame->CurrentProblemNumber(), 2);
  EXPECT_TRUE(frame->DispatchCommand(140));
  ASSERT_TRUE(PumpUntil([] { return ShownProgress().m_nProblem == 2 && !ShownProgress().m_Cells.empty(); }, 30000));
  const TShownProgress shown = ShownProgress();
  EXPECT_EQ(shown.m_Cells.size(), shown.m_Line.size());
  EXPECT_EQ(shown.m_Cells[0].m_shDepth, 1);
  EXPECT_EQ(shown.m_Cells[0].m_shPliesLeft, 17);
  frame->DispatchCommand(146);
  ASSERT_EQ(frame->CurrentProblemNumber(), 1);
  EXPECT_TRUE(frame->DispatchCommand(140));  // beside problem 2, which keeps running
  EXPECT_TRUE(Program().running.Contains(2));
  EXPECT_TRUE(frame->ElapsedTimerRunning(2));
  ASSERT_TRUE(PumpUntil([] { return !Program().running.Contains(1); }, 60000));
  EXPECT_EQ(frame->StatusText().rfind("Rh1-h", 0), 0u) << frame->StatusText();  // a key of the #2
  EXPECT_TRUE(Program().running.Contains(2));
  EXPECT_TRUE(PumpUntil([&] { return !frame->ElapsedTimerRunning(1); }, 5000));
  EXPECT_TRUE(frame->ElapsedTimerRunning(2));
  frame->DispatchCommand(145);
  EXPECT_TRUE(frame->DispatchCommand(142));
  ASSERT_TRUE(PumpUntil([] { return Program().running.Count() == 0; }, 60000));
  EXPECT_TRUE(PumpUntil([&] { return !frame->ElapsedTimerRunning(2) && Program().busy.Busy() == 0; }, 5000));
}

TEST_F(MainWindowTest, NestedCommandsAreRefused) {
  TMainFrame* frame = Start();
  // While a command's box is open (its nested loop runs), another command is refused.
  struct TReentrant : TScriptedDialogs {
    TMainFrame* frame = nullptr;
    bool nestedAccepted = true;
    TBoxAnswer Box(wxWindow* o, const std::string& t, const std::string& c, TBoxKind k, TBoxButtons b) override {
      nestedAccepted = frame->DispatchCommand(129);
      return TScriptedDialogs::Box(o, t, c, k, b);
    }
  } reentrant;
  reentrant.frame = frame;
  SetDialogs(&reentrant);
  // Copy away from the start position asks its question in a box.
  ASSERT_TRUE(WindowBoardView().PlayUserMove(MakeMove(SquareOf(4, 0), SquareOf(4, 1))));
  EXPECT_TRUE(frame->DispatchCommand(132));
  EXPECT_FALSE(reentrant.nestedAccepted);
  EXPECT_EQ(reentrant.boxes.size(), 1u);
  SetDialogs(&dialogs);
  EXPECT_NE(Program().Frame(), nullptr);
}

TEST_F(MainWindowTest, AboutCommandOpensTheAboutWindow) {
  TMainFrame* frame = Start();
  EXPECT_TRUE(frame->DispatchCommand(185));
  PumpFor(100);
  wxFrame* about = nullptr;
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* f = dynamic_cast<wxFrame*>(w); f && f != frame && f->GetTitle() == "About") about = f;
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(dialogs.boxes.empty());
  about->Destroy();
  PumpFor(50);
}

TEST_F(MainWindowTest, DescriptionLinkToAProblemOfTheFile) {
  const fs::path file = dir / "links.cp";
  std::ofstream(file) << "UTF-8\n\n1 #2\n{\n\tDescription: See N2 here\n\tFEN: kbK5/pp6/1P6/8/8/8/8/R7\n}\n\n"
                         "2 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/4K2R\n}\n";
  TMainFrame* frame = Start(file.string());
  ASSERT_EQ(frame->CurrentProblemNumber(), 1);
  ASSERT_TRUE(frame->SaveScreenshot((dir / "shot.png").string()));  // lays out the description
  wxWindow* panel = frame->GetChildren().GetFirst()->GetData();
  for (int x = 5; x < 300 && frame->CurrentProblemNumber() == 1; x += 3) {
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(x, 444));
    up.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(up);
  }
  EXPECT_EQ(frame->CurrentProblemNumber(), 2);
}

TEST_F(MainWindowTest, ExitCommandAndOutsideChangesOfTheFile) {
  const fs::path file = dir / "watched.cp";
  fs::copy_file(fs::path(TAVREL_SOURCE_DIR) / "resources" / "sample_problems.cp", file);
  TMainFrame* frame = Start(file.string());
  ASSERT_EQ(g_ProblemCollection.m_mapProblems.size(), 4u);
  // Another program keeps only the first problem: the reload question comes, Yes reloads.
  const std::string text = ReadFile(file);
  std::ofstream(file, std::ios::trunc) << text.substr(0, text.find("\n2 #2"));
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  dialogs.answers = {TBoxAnswer::Yes};
  ASSERT_TRUE(PumpUntil([&] { return !dialogs.boxes.empty(); }, 5000));
  EXPECT_NE(dialogs.boxes[0].text.find("Do you want to reload the file?"), std::string::npos);
  EXPECT_TRUE(PumpUntil([&] { return g_ProblemCollection.m_mapProblems.size() == 1; }, 3000));
  // Exit from the menu closes the window.
  EXPECT_TRUE(frame->DispatchCommand(129));
  EXPECT_TRUE(PumpUntil([] { return Program().Frame() == nullptr; }));
}

TEST_F(MainWindowTest, EngineThreadsReachTheWindowThroughTheUiHook) {
  TMainFrame* frame = Start();
  // The boxes record the thread they ran on.
  struct TThreadRecording : TScriptedDialogs {
    std::vector<bool> onGuiThread;
    TBoxAnswer Box(wxWindow* o, const std::string& t, const std::string& c, TBoxKind k, TBoxButtons b) override {
      onGuiThread.push_back(wxThread::IsMain());
      return TScriptedDialogs::Box(o, t, c, k, b);
    }
  } recording;
  recording.answers = {TBoxAnswer::Ok, TBoxAnswer::No};
  SetDialogs(&recording);
  std::atomic<bool> done{false};
  platform::Answer answer = platform::Answer::Yes;
  std::thread engine([&] {
    platform::Ui().ShowMessage("note", "Information", platform::MessageKind::Info);
    answer = platform::Ui().Ask("continue?", "Question", false, platform::Answer::Yes);  // waits for the GUI thread
    platform::Ui().SetStatus("from the engine");
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  engine.join();
  PumpFor(50);
  EXPECT_EQ(answer, platform::Answer::No);
  EXPECT_EQ(recording.onGuiThread, (std::vector<bool>{true, true}));
  EXPECT_EQ(frame->StatusText(), "from the engine");
  SetDialogs(&dialogs);
}

TEST_F(MainWindowTest, ScalingWarningOnceAndNeverAgainAfterNo) {
  TMainFrame* frame = Start();
  frame->CheckScalingWarning(1.0);
  EXPECT_TRUE(dialogs.boxes.empty());
  dialogs.answers = {TBoxAnswer::No};
  frame->CheckScalingWarning(1.5);
  frame->CheckScalingWarning(1.5);  // once a run
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("non-standard display scaling"), std::string::npos);
  EXPECT_EQ(LoadIniFile(dir / "options.ini").GetInt("chess", "ScalingWarningDismissed", 0), 1);
  CloseProgram(true);
  dialogs.boxes.clear();
  frame = Start();
  frame->CheckScalingWarning(1.5);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowTest, PriorityAndProcessorAffinityMenus) {
  TMainFrame* frame = Start();
  // The start runs below normal; the Priority menu shows what the system reports.
  EXPECT_TRUE(frame->MenuChecked(203));
  frame->DispatchCommand(204);
  EXPECT_TRUE(frame->MenuChecked(204));
  EXPECT_FALSE(frame->MenuChecked(203));

  cpu_set_t original;
  CPU_ZERO(&original);
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  if (CPU_COUNT(&original) < 2 || !CPU_ISSET(0, &original) || !CPU_ISSET(1, &original)) GTEST_SKIP() << "needs processors 0 and 1";
  EXPECT_TRUE(frame->MenuChecked(2000) && frame->MenuChecked(2001));
  frame->DispatchCommand(2001);  // processor 1 out
  cpu_set_t now;
  sched_getaffinity(0, sizeof now, &now);
  EXPECT_FALSE(CPU_ISSET(1, &now));
  EXPECT_FALSE(frame->MenuChecked(2001));
  frame->DispatchCommand(2001);  // and back
  sched_getaffinity(0, sizeof now, &now);
  EXPECT_TRUE(CPU_ISSET(1, &now));
  // Changed by another program meanwhile: the message, nothing changed, the menu shows the truth.
  cpu_set_t outside;
  CPU_ZERO(&outside);
  CPU_SET(0, &outside);
  ASSERT_EQ(sched_setaffinity(0, sizeof outside, &outside), 0);
  frame->DispatchCommand(2000);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Settings were changed outside the program.\nRetry the attempt to change settings.");
  sched_getaffinity(0, sizeof now, &now);
  EXPECT_TRUE(CPU_EQUAL(&now, &outside));
  EXPECT_TRUE(frame->MenuChecked(2000));
  EXPECT_FALSE(frame->MenuChecked(2001));
  // The last processor cannot be taken out.
  dialogs.boxes.clear();
  frame->DispatchCommand(2000);
  sched_getaffinity(0, sizeof now, &now);
  EXPECT_TRUE(CPU_ISSET(0, &now));
  EXPECT_TRUE(dialogs.boxes.empty());
  sched_setaffinity(0, sizeof original, &original);
}

TEST_F(MainWindowTest, MinimizingToTheNotificationArea) {
  std::ofstream(dir / "options.ini") << "[chess]\nMinimizeToTray=1\n";
  TMainFrame* frame = Start();
  frame->HideToTray();  // what minimising does with MinimizeToTray=1 (no window manager under Xvfb to minimise)
  PumpFor(100);
  // Either the icon was placed and the window hidden, or the desktop has no
  // notification area and the box says so, the window left as it was.
  const bool hidden = !frame->IsShown();
  const bool refused = dialogs.boxes.size() == 1 && dialogs.boxes[0].text == "Unable to Set Tray Icon";
  EXPECT_TRUE(hidden != refused) << hidden << refused;
  frame->DispatchCommand(300);  // Show program
  PumpFor(100);
  EXPECT_TRUE(frame->IsShown());
}

TEST(SiteMessagesTest, NoFetchWithoutAPlainHost) {
  // The default has no host: nothing is started, the start never waits.
  EXPECT_FALSE(StartSiteMessagesFetch("").joinable());
  for (const char* bad : {"a/b", "-x", "host name", "h\nx", "user@host"}) {
    EXPECT_FALSE(IsPlainHostName(bad)) << bad;
    EXPECT_FALSE(StartSiteMessagesFetch(bad).joinable());
  }
  EXPECT_TRUE(IsPlainHostName("example.org:8080"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start the window toolkit (no display?)\n");
    return 1;
  }
  wxInitAllImageHandlers();
  int result;
  {
    wxEventLoop loop;
    wxEventLoopActivator activate(&loop);
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}

namespace {

// Generation from the window runs on its own thread: paused it writes nothing, a stop
// leaves no data file, and a new run finishes with its box while the window keeps working.
TEST_F(MainWindowTest, GenerationRunsBesideTheWindowWithPauseAndStop) {
  std::string savedFolder;
  TMainFrame* frame = StartOnKqk(&savedFolder);
  const fs::path data = dir / "Precalc" / "Q.precalc";

  ASSERT_TRUE(frame->DispatchCommand(172));
  ASSERT_TRUE(frame->DispatchCommand(143));  // paused before its first index
  EXPECT_EQ(frame->StatusText(), "Paused");
  PumpFor(300);
  EXPECT_FALSE(fs::exists(data));
  frame->DispatchCommand(142);
  EXPECT_TRUE(PumpUntil([&] { return frame->StatusText() == "Cancelled"; }));
  EXPECT_FALSE(fs::exists(data));

  ASSERT_TRUE(frame->DispatchCommand(172));
  EXPECT_TRUE(PumpUntil([&] {
    for (const auto& b : dialogs.boxes)
      if (b.text == "Success") return true;
    return false;
  }));
  EXPECT_TRUE(fs::exists(data));
  EXPECT_TRUE(fs::exists(dir / "Precalc" / "Q.precalc.lz4"));
  g_sPrecalcStartDirectory = savedFolder;
  ResetPrecalcDirectoryCache();
}

// Verification from the window: the repair question, a pause that holds the run, the
// outcome on the status line; the all-types command asks whether to verify, then lists the
// missing types.
TEST_F(MainWindowTest, VerificationCommandsFromTheWindow) {
  std::string savedFolder;
  TMainFrame* frame = StartOnKqk(&savedFolder);
  const std::string savedPath = g_sPrecalcPath;
  g_sPrecalcPath.clear();
  ASSERT_TRUE(frame->DispatchCommand(172));
  ASSERT_TRUE(PumpUntil([&] { return !dialogs.boxes.empty() && dialogs.boxes.back().text == "Success"; }, 30000));

  dialogs.boxes.clear();
  dialogs.answers = {TBoxAnswer::Yes};  // repair
  ASSERT_TRUE(frame->DispatchCommand(188));
  ASSERT_TRUE(frame->DispatchCommand(143));
  PumpFor(300);
  EXPECT_EQ(frame->StatusText(), "Paused");
  EXPECT_TRUE(IsGenerationRunning());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            "Should program try to fix data, in case an error is encountered?\n\nNote: select CANCEL to ask later");
  ASSERT_TRUE(frame->DispatchCommand(143));
  EXPECT_TRUE(PumpUntil([&] { return frame->StatusText() == "Complete (0 fault(s) found, 0 fixable, 0 fixed)"; }));

  dialogs.boxes.clear();
  dialogs.answers = {TBoxAnswer::Yes, TBoxAnswer::No};  // verify; then stop after the first list
  ASSERT_TRUE(frame->DispatchCommand(189));
  EXPECT_TRUE(PumpUntil([&] { return !IsGenerationRunning() && dialogs.boxes.size() >= 2; }, 30000));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].text.rfind("Should correctness of data be verified?", 0), 0u);
  EXPECT_EQ(dialogs.boxes[1].text.rfind("List of missing precalculated data for positions with 3 pieces without "
                                        "pawns:\nR\n\nShould program look",
                                        0),
            0u)
      << dialogs.boxes[1].text;

  // From the shown position's type (Q) on: Q is checked, then the same list.
  dialogs.boxes.clear();
  dialogs.answers = {TBoxAnswer::No};
  frame->SetStatusText("");
  ASSERT_TRUE(frame->DispatchCommand(199));
  EXPECT_TRUE(PumpUntil([&] { return !IsGenerationRunning() && !dialogs.boxes.empty(); }, 30000));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text.rfind("List of missing precalculated data for positions with 3 pieces", 0), 0u);
  EXPECT_EQ(frame->StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
  g_sPrecalcPath = savedPath;
  g_sPrecalcStartDirectory = savedFolder;
  ResetPrecalcDirectoryCache();
}

}  // namespace
