// The board in the window under a display: screenshots with pixel checks of squares
// and pieces, a real mouse drag that moves a pawn, the board commands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include "board/PieceLetters.h"
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "app/shell/Paste.h"
#include <wx/textctrl.h>
#include "registers/TmpRegFile.h"
#include "app/window/dialogs/SmallDialogs.h"
#include "app/window/BoardViewWindow.h"
#include "app/window/ClipboardWindow.h"
#include "app/window/CollectionWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "board/ChessException.h"
#include "online/Tablebase.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "search/RunControl.h"
#include "search/boardview/MadeMoves.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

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
void PumpMs(int ms) { Pump([] { return false; }, ms); }

class TQuietDialogs : public TDialogs {
 public:
  TBoxAnswer Box(wxWindow*, const std::string& text, const std::string&, TBoxKind, TBoxButtons) override {
    texts.push_back(text);
    return answer;
  }
  TBoxAnswer answer = TBoxAnswer::Ok;
  std::string AskOpenFileName(wxWindow*, const std::string&) override { return openPath; }
  std::string AskSaveFileName(wxWindow*, const std::string&) override { return savePath; }
  std::string openPath, savePath;
  std::vector<std::string> texts;
};

constexpr int MenuBarHeight = 24;  // the screenshot's menu strip above the client area

class BoardWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_board_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetDialogs(&dialogs);
    g_nLanguageId = 1;
  }
  void TearDown() override {
    if (TMainFrame* frame = Program().Frame()) {
      frame->Close(true);
      Pump([] { return Program().Frame() == nullptr; }, 5000);
    }
    Program().Finish();
    SetDialogs(nullptr);
    fs::remove_all(dir);
  }
  TMainFrame* Start(const std::string& fen, int moves) {
    const fs::path file = dir / "board.cp";
    std::ofstream(file) << "UTF-8\n\n1 #" << moves << "\n{\n\tFEN: " << fen << "\n}\n";
    TStartArgs args;
    args.onlineTablebase = false;
    args.startDirectory = dir;
    args.commandLine = file.string();
    args.instanceLockPath = dir / "instance.lock";
    EXPECT_TRUE(Program().Start(args));
    TMainFrame* frame = Program().Frame();
    EXPECT_TRUE(Pump([&] { return frame->InitComplete(); }, 10000));
    PumpMs(50);
    return frame;
  }
  wxImage Shot(TMainFrame* frame, const std::string& name) {
    fs::create_directories(TAVREL_SCREENSHOT_DIR);
    const fs::path file = fs::path(TAVREL_SCREENSHOT_DIR) / name;
    EXPECT_TRUE(frame->SaveScreenshot(file.string()));
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString(file.string()), wxBITMAP_TYPE_PNG));
    return image;
  }

  fs::path dir;
  TQuietDialogs dialogs;
};

uint8_t Sq(const char* s) { return SquareOf(s[0] - 'a', s[1] - '1'); }

bool SameColour(const wxImage& image, int x, int y, TRgb c) {
  return image.GetRed(x, y) == c.r && image.GetGreen(x, y) == c.g && image.GetBlue(x, y) == c.b;
}

// Pixels of a square's inner part that differ from its plain colour: a piece is drawn there.
int InkPixels(const wxImage& image, uint8_t square, TRgb plain) {
  int left, top;
  SquareOrigin(square, false, &left, &top);
  top += MenuBarHeight;
  int ink = 0;
  for (int y = top + 8; y < top + 42; ++y)
    for (int x = left + 8; x < left + 42; ++x) ink += SameColour(image, x, y, plain) ? 0 : 1;
  return ink;
}

TRgb PlainColour(uint8_t square) {
  return (FileOf(square) + RankOf(square)) % 2 == 1 ? LightSquareColour : DarkSquareColour;
}

TEST_F(BoardWindowTest, ScreenshotShowsSquaresPiecesAndPanels) {
  TMainFrame* frame = Start("kbK5/pp6/1P6/8/8/8/8/R7", 2);
  const wxImage image = Shot(frame, "board_en.png");
  ASSERT_EQ(image.GetWidth(), ClientWidth);
  // Square colours at a corner of each square: a1 dark, h1 light, e4 light, d4 dark.
  for (const char* s : {"a1", "h1", "e4", "d4", "h8", "c3"}) {
    int left, top;
    SquareOrigin(Sq(s), false, &left, &top);
    EXPECT_TRUE(SameColour(image, left + 2, top + MenuBarHeight + 2, PlainColour(Sq(s)))) << s;
  }
  // Pieces where the position has them, none elsewhere.
  for (const char* s : {"a8", "b8", "c8", "a7", "b7", "b6", "a1"}) EXPECT_GT(InkPixels(image, Sq(s), PlainColour(Sq(s))), 40) << s;
  for (const char* s : {"e4", "d5", "h1", "c6", "h8"}) EXPECT_EQ(InkPixels(image, Sq(s), PlainColour(Sq(s))), 0) << s;
  // A white piece has white pixels inside, a black one does not.
  auto whitePixels = [&](const char* s) {
    int left, top, n = 0;
    SquareOrigin(Sq(s), false, &left, &top);
    for (int y = top + MenuBarHeight + 5; y < top + MenuBarHeight + 45; ++y)
      for (int x = left + 5; x < left + 45; ++x) n += SameColour(image, x, y, {255, 255, 255}) ? 1 : 0;
    return n;
  };
  EXPECT_GT(whitePixels("a1"), 20);
  EXPECT_EQ(whitePixels("a8"), 0);
  // The palette panel's frame and the solve button's green.
  EXPECT_TRUE(SameColour(image, 26, 462 + MenuBarHeight + 5, {34, 204, 34}));
}

TEST_F(BoardWindowTest, RealMouseDragMovesAPawn) {
  TMainFrame* frame = Start("k7/8/8/8/8/8/4P3/K7", 3);
  frame->Raise();
  PumpMs(300);
  wxWindow* panel = frame->GetChildren().GetFirst()->GetData();
  ASSERT_NE(panel, nullptr);
  auto screen = [&](const char* s) {
    int left, top;
    SquareOrigin(Sq(s), false, &left, &top);
    return panel->ClientToScreen(wxPoint(left + 25, top + 25));
  };
  wxUIActionSimulator sim;
  sim.MouseMove(screen("e2"));
  PumpMs(100);
  sim.MouseDown();
  PumpMs(100);
  const wxPoint from = screen("e2"), to = screen("e4");
  for (int i = 1; i <= 5; ++i) {
    sim.MouseMove(from + (to - from) * i / 5);
    PumpMs(40);
  }
  sim.MouseUp();
  ASSERT_TRUE(Pump([&] { return WindowBoardView().Shown()->m_aBoard[Sq("e4")] == WP; }, 3000));
  EXPECT_EQ(WindowBoardView().Shown()->m_aBoard[Sq("e2")], Empty);
  EXPECT_EQ(WindowBoardView().MovesMadeTexts(), std::vector<std::string>{"e4"});
  const wxImage image = Shot(frame, "board_after_drag.png");
  EXPECT_GT(InkPixels(image, Sq("e4"), PlainColour(Sq("e4"))), 40);
  // The move's cell in the list has the hint how to comment it as its tooltip.
  wxMouseEvent over(wxEVT_MOTION);
  over.SetPosition(wxPoint(480, MoveListTop + 10));
  panel->ProcessWindowEvent(over);
  EXPECT_EQ(panel->GetToolTipText().utf8_string(), MoveCommentHintText());
  EXPECT_EQ(InkPixels(image, Sq("e2"), PlainColour(Sq("e2"))), 0);
  // The back and redo buttons beside the board, clicked with the mouse.
  sim.MouseMove(panel->ClientToScreen(wxPoint(444, 109)));
  PumpMs(50);
  sim.MouseClick();
  ASSERT_TRUE(Pump([&] { return WindowBoardView().Shown()->m_aBoard[Sq("e2")] == WP; }, 3000));
  sim.MouseMove(panel->ClientToScreen(wxPoint(478, 109)));
  PumpMs(50);
  sim.MouseClick();
  ASSERT_TRUE(Pump([&] { return WindowBoardView().Shown()->m_aBoard[Sq("e4")] == WP; }, 3000));
  // Move back and redo through the commands.
  frame->DispatchCommand(150);
  EXPECT_EQ(WindowBoardView().Shown()->m_aBoard[Sq("e2")], WP);
  frame->DispatchCommand(151);
  EXPECT_EQ(WindowBoardView().Shown()->m_aBoard[Sq("e4")], WP);
}

// In a game position the engine answers the user's move on the board: the rook that
// stepped next to the black king is taken.
TEST_F(BoardWindowTest, GamePositionEngineAnswersTheUsersMove) {
  TMainFrame* frame = Start("3qk3/8/8/8/8/8/3R4/4K3", 2);
  frame->CurrentProblem()->m_nKind = ProblemGamePosition;
  wxWindow* panel = frame->GetChildren().GetFirst()->GetData();
  auto screen = [&](const char* s) {
    int left, top;
    SquareOrigin(Sq(s), false, &left, &top);
    return panel->ClientToScreen(wxPoint(left + 25, top + 25));
  };
  wxUIActionSimulator sim;
  sim.MouseMove(screen("d2"));
  PumpMs(100);
  sim.MouseDown();
  PumpMs(100);
  const wxPoint from = screen("d2"), to = screen("d7");
  for (int i = 1; i <= 5; ++i) {
    sim.MouseMove(from + (to - from) * i / 5);
    PumpMs(40);
  }
  sim.MouseUp();
  ASSERT_TRUE(Pump([&] { return WindowBoardView().Shown()->m_aBoard[Sq("d7")] == WR; }, 3000));
  ASSERT_TRUE(Pump([&] { return IsBlackPiece(WindowBoardView().Shown()->m_aBoard[Sq("d7")]); }, 20000));
  EXPECT_TRUE(WindowBoardView().Shown()->WhiteToMove());
  EXPECT_EQ(WindowBoardView().MovesMadeTexts().size(), 2u);
}

TEST_F(BoardWindowTest, PositionSettingModeThroughTheCommand) {
  TMainFrame* frame = Start("k7/8/8/8/8/8/4P3/K7", 3);
  TBoardView& view = WindowBoardView();
  frame->DispatchCommand(137);
  ASSERT_TRUE(view.PositionSettingMode());
  view.palettePiece = WR;
  int left, top;
  SquareOrigin(Sq("h5"), false, &left, &top);
  view.ButtonDown(left + 10, top + 10);
  view.ButtonUp(left + 10, top + 10);
  const wxImage image = Shot(frame, "board_setting_mode.png");
  EXPECT_GT(InkPixels(image, Sq("h5"), PlainColour(Sq("h5"))), 40);
  frame->DispatchCommand(137);
  EXPECT_FALSE(view.PositionSettingMode());
  EXPECT_TRUE(dialogs.texts.empty());
}

// Runs a shell command on another thread while the window keeps serving the clipboard;
// its standard output.
std::string RunWhilePumping(const std::string& command) {
  auto result = std::async(std::launch::async, [command] {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  });
  Pump([&] { return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 10000);
  return result.get();
}

// Puts a file on the X clipboard with xclip (which keeps serving it in the background).
void OfferFile(const fs::path& file, const char* type) {
  RunWhilePumping(std::string("xclip -selection clipboard ") + (type ? std::string("-t ") + type + " " : "") + "-i '" +
                  file.string() + "' >/dev/null 2>&1");
  PumpMs(100);
}

TEST_F(BoardWindowTest, ClipboardRoundTripsThroughXclip) {
  TMainFrame* frame = Start("r3k2r/8/8/8/8/8/4P3/R3K2R", 3);
  TChessProblem* problem = frame->CurrentProblem();
  ASSERT_NE(problem, nullptr);
  problem->m_wsDescription = "Clipboard round trip";
  const std::string original = CopyProblemText(*problem);
  // Copy: another program reads the problem text.
  ASSERT_TRUE(frame->DispatchCommand(132));
  PumpMs(50);
  const std::string onClipboard = RunWhilePumping("xclip -selection clipboard -o");
  EXPECT_EQ(onClipboard, CopyPositionText(frame->CurrentProblemNumber(), problem->GetStartPosition(), true, true));
  EXPECT_EQ(onClipboard.rfind(std::to_string(frame->CurrentProblemNumber()) + " #3", 0), 0u) << onClipboard;

  // A FEN pasted from another program replaces the start position.
  const fs::path fen = dir / "fen.txt";
  std::ofstream(fen) << "4k3/8/8/8/8/8/4P3/4K2R w K - 0 1";
  OfferFile(fen, nullptr);
  ASSERT_TRUE(frame->DispatchCommand(133));
  EXPECT_EQ(GetFen(problem->GetStartPosition(), true), "4k3/8/8/8/8/8/4P3/4K2R");
  EXPECT_TRUE(WindowBoardView().PositionSettingMode());
  EXPECT_TRUE(dialogs.texts.empty());
  frame->DispatchCommand(137);  // leave the setting mode with the pasted position
  ASSERT_FALSE(WindowBoardView().PositionSettingMode());

  // A move list is played on the board.
  const fs::path moves = dir / "moves.txt";
  std::ofstream(moves) << "1. e4 Kd7 2. O-O";
  OfferFile(moves, nullptr);
  ASSERT_TRUE(frame->DispatchCommand(133));
  EXPECT_EQ(WindowBoardView().MovesMadeTexts(), (std::vector<std::string>{"e4", "Kd7", "0-0"}));
  // Copy moves: the list comes back in full notation.
  ASSERT_TRUE(frame->DispatchCommand(135));
  PumpMs(50);
  EXPECT_EQ(RunWhilePumping("xclip -selection clipboard -o"), "1. e2-e4 Ke8-d7 2. 0-0 ");

  // The problem copied at first pastes back equal.
  const fs::path copied = dir / "problem.txt";
  std::ofstream(copied) << original;
  OfferFile(copied, nullptr);
  dialogs.texts.clear();
  ASSERT_TRUE(frame->DispatchCommand(133));
  EXPECT_TRUE(dialogs.texts.empty()) << dialogs.texts.front();
  frame->DispatchCommand(137);
  EXPECT_EQ(CopyProblemText(*problem), original);
}

// An engine thread's request to copy its line reaches the clipboard through the GUI thread.
TEST_F(BoardWindowTest, EngineThreadCopiesItsLineThroughTheGuiThread) {
  TMainFrame* frame = Start("4k3/8/8/8/8/8/4P3/4K2R", 3);
  ASSERT_TRUE(WindowBoardView().PlayUserMove(MakeMove(Sq("e2"), Sq("e4"))));
  const TChessboard* line = WindowBoardView().Shown();
  std::atomic<bool> copied{false};
  std::thread engine([&] { copied = ::CopyMadeMovesToClipboard(line); });
  engine.join();
  EXPECT_TRUE(copied.load());
  PumpMs(100);  // the GUI thread puts the text on the clipboard
  EXPECT_EQ(RunWhilePumping("xclip -selection clipboard -o"), "1. e2-e4 ");
  (void)frame;
}

// A board with a cached tablebase answer shows the two tabs; the details list plays a move.
TEST_F(BoardWindowTest, PositionDetailsFromTheTablebaseCache) {
  TMainFrame* frame = Start("7k/8/6K1/8/8/8/8/R7", 2);
  TBoardView& view = WindowBoardView();
  std::string key = GetFen(view.Shown(), false);
  for (char& c : key)
    if (c == ' ') c = '_';
  TablebaseAnswer answer;
  TablebaseMove mate;
  mate.m_nFrom = Sq("a1");
  mate.m_nTo = Sq("a8");
  mate.m_nWdl = -1;
  mate.m_shDtm = 0;
  TablebaseMove quiet = mate;
  quiet.m_nTo = Sq("a2");
  quiet.m_shDtm = -5;
  answer.m_Moves = {mate, quiet};
  answer.m_shMoveCount = 2;
  TablebaseAnswerMap()[key] = answer;
  frame->InvalidateBoard();
  PumpMs(50);
  wxImage image = Shot(frame, "board_tabs_en.png");
  // The active tab's frame: the left edge of "Moves made so far".
  EXPECT_TRUE(SameColour(image, 430, 55 + MenuBarHeight, {62, 176, 247}));
  EXPECT_TRUE(SameColour(image, 527, 55 + MenuBarHeight, {160, 174, 184}));
  wxWindow* panel = frame->GetChildren().GetFirst()->GetData();
  ASSERT_TRUE(BoardMouseUp(panel, 570, 55, false));
  EXPECT_EQ(view.panelMode, 1);
  image = Shot(frame, "board_details_en.png");
  EXPECT_TRUE(SameColour(image, 527, 55 + MenuBarHeight, {62, 176, 247}));
  // The first cell is "Ra1-a2 #3" in blue (longer than the stipulation), the second "Ra1-a8 Win" in dark green.
  // (Text is smoothed: pixels are counted by their dominant channel.)
  auto inkOf = [&](int top, bool blue) {
    int n = 0;
    for (int y = top; y <= top + 15; ++y)
      for (int x = 440; x <= 535; ++x) {
        const int r = image.GetRed(x, y + MenuBarHeight), g = image.GetGreen(x, y + MenuBarHeight),
                  b = image.GetBlue(x, y + MenuBarHeight);
        n += blue ? (b > r + 30 && b > g + 30) : (g > r + 20 && g > b + 20);
      }
    return n;
  };
  EXPECT_GT(inkOf(130, true), 10);
  EXPECT_GT(inkOf(146, false), 10);
  EXPECT_EQ(inkOf(146, true), 0);
  // A click on the second cell plays Ra1-a8.
  ASSERT_TRUE(BoardMouseUp(panel, 450, 150, false));
  EXPECT_EQ(view.Shown()->m_aBoard[Sq("a8")], WR);
  EXPECT_EQ(view.MovesMadeTexts(), std::vector<std::string>{"Ra8"});
  // No answer for the new board: the palette is back and the moves panel chosen.
  Shot(frame, "board_after_details_move.png");
  EXPECT_EQ(view.panelMode, 0);
  ClearTablebaseCache();
}

// Bulk paste through the real X clipboard: a sound #1 is taken and the file saved.
TEST_F(BoardWindowTest, BulkPasteThroughXclip) {
  TMainFrame* frame = Start("4k3/8/8/8/8/8/8/4K2R", 2);
  const std::string text =
      "Award\n\\begin{diagram}\n% PDB-ID: P1000001\n%\\fen{7k/8/6K1/8/8/8/8/5R2}\n\\author{Abc, Def}\n\\year{1999}\n"
      "\\stip{\\#1}\n\\end{diagram}\n\\begin{diagram}\n% PDB-ID: P1000002\n%\\fen{7k/8/6K1/8/8/8/8/RR6}\n"
      "\\author{Abc, Def}\n\\year{1999}\n\\stip{\\#1}\n\\end{diagram}\n";
  const fs::path file = dir / "bulk.txt";
  std::ofstream(file) << text;
  OfferFile(file, nullptr);
  dialogs.answer = TBoxAnswer::Yes;
  ASSERT_TRUE(frame->DispatchCommand(248));
  ASSERT_FALSE(dialogs.texts.empty());
  EXPECT_NE(dialogs.texts.front().find("(number of candidate problems to verify: 2)"), std::string::npos);
  EXPECT_EQ(dialogs.texts.back(), "1 new problem(s) added.");
  TChessProblem* problem = frame->CurrentProblem();
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(GetFen(problem->GetStartPosition(), true), "7k/8/6K1/8/8/8/8/5R2");
  std::ifstream saved(dir / "board.cp");
  const std::string written((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("P1000001"), std::string::npos) << written;
  EXPECT_NE(written.find("Rf1-f8"), std::string::npos) << written;
}

// Shift, rotation and colour swap act on the start position after a question, with an undo state.
TEST_F(BoardWindowTest, StartPositionTransforms) {
  TMainFrame* frame = Start("8/7k/8/6K1/8/8/R7/8", 2);
  TChessProblem* problem = frame->CurrentProblem();
  TBoardView& view = WindowBoardView();
  // Refused while solving.
  Program().running.Add(frame->CurrentProblemNumber());
  ASSERT_TRUE(frame->DispatchCommand(296));
  Program().running.Remove(frame->CurrentProblemNumber());
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "Analysis pending - position modification is not possible");
  EXPECT_EQ(GetFen(problem->GetStartPosition(), true), "8/7k/8/6K1/8/8/R7/8");
  // Away from the start: No keeps everything.
  ASSERT_TRUE(view.PlayUserMove(MakeMove(Sq("a2"), Sq("a3"))));
  dialogs.texts.clear();
  dialogs.answer = TBoxAnswer::No;
  ASSERT_TRUE(frame->DispatchCommand(297));
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "Operation will be performed on a starting position of the problem. Do you want to continue?");
  EXPECT_EQ(GetFen(problem->GetStartPosition(), true), "8/7k/8/6K1/8/8/R7/8");
  // Yes: the start position one rank up, shown, and undone by the undo command.
  dialogs.answer = TBoxAnswer::Yes;
  const size_t undo = frame->Collection().undo.UndoCount();
  ASSERT_TRUE(frame->DispatchCommand(297));
  EXPECT_EQ(GetFen(problem->GetStartPosition(), true), "7k/8/6K1/8/8/R7/8/8");
  EXPECT_EQ(frame->Collection().undo.UndoCount(), undo + 1);
  EXPECT_EQ(WindowBoardView().Shown(), frame->CurrentProblem()->GetStartPosition());
  ASSERT_TRUE(frame->DispatchCommand(208));
  EXPECT_EQ(GetFen(frame->CurrentProblem()->GetStartPosition(), true), "8/7k/8/6K1/8/8/R7/8");
  // The help of the threads button.
  ASSERT_TRUE(frame->DispatchCommand(165));
  EXPECT_EQ(dialogs.texts.back().rfind("Click the button with the thread icon at its bottom", 0), 0u);
}

// Known tag names pasted from another program are offered and added on Yes.
TEST_F(BoardWindowTest, TagNamesPastedThroughXclip) {
  TMainFrame* frame = Start("7k/8/6K1/8/8/8/8/R7", 2);
  TChessProblem* problem = frame->CurrentProblem();
  ASSERT_NE(problem, nullptr);
  g_setAllTags = {"twomover", "miniature"};
  const fs::path file = dir / "tags.txt";
  std::ofstream(file) << "twomover,miniature";
  OfferFile(file, nullptr);
  dialogs.answer = TBoxAnswer::Yes;
  ASSERT_TRUE(frame->DispatchCommand(133));
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "Do you want to add tags/labels 'miniature, twomover' ?");
  EXPECT_TRUE(problem->m_Tags.count("twomover"));
  EXPECT_TRUE(problem->m_Tags.count("miniature"));
  EXPECT_EQ(GetFen(problem->GetStartPosition(), true), "7k/8/6K1/8/8/8/8/R7");
  g_setAllTags.clear();
}

// The register commands: save and pin through the size dialog, refused while solving, unpin, load.
TEST_F(BoardWindowTest, TemporaryRegisterSavedPinnedAndLoaded) {
  TMainFrame* frame = Start("7k/8/6K1/8/8/8/8/R7", 2);
  TChessProblem* problem = frame->CurrentProblem();
  ASSERT_NE(problem, nullptr);
  const fs::path file = dir / "saved.tmpReg";
  dialogs.savePath = file.string();
  dialogs.openPath = file.string();
  dialogs.answer = TBoxAnswer::Yes;
  auto* timer = new wxTimer();
  int shown = 0;
  timer->Bind(wxEVT_TIMER, [&shown, timer](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<TLineDialog*>(w); d && d->IsModal()) {
        ++shown;
        EXPECT_EQ(d->Field()->GetValue(), "32");
        d->Field()->SetValue("5");
        d->Accept();
        timer->Stop();
        return;
      }
  });
  timer->Start(30);
  ASSERT_TRUE(frame->DispatchCommand(238));
  delete timer;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(problem->m_wsPinnedRegisterPath, file.string());
  EXPECT_EQ(problem->m_nPinnedRegisterNumber, 5);
  EXPECT_EQ(g_nTmpRegSaveMB, 5u);

  // While the problem is solved (not paused) nothing is asked and nothing written.
  dialogs.texts.clear();
  Program().running.Add(frame->CurrentProblemNumber());
  ASSERT_TRUE(frame->DispatchCommand(178));
  Program().running.Remove(frame->CurrentProblemNumber());
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "Analysis pending. Stop it or pause it before trying to save temporary data");

  ASSERT_TRUE(frame->DispatchCommand(242));
  EXPECT_TRUE(problem->m_wsPinnedRegisterPath.empty());
  EXPECT_EQ(problem->m_nPinnedRegisterNumber, 0);
  dialogs.texts.clear();
  ASSERT_TRUE(frame->DispatchCommand(194));
  PumpMs(50);
  ASSERT_TRUE(frame->DispatchCommand(177));
}

TEST_F(BoardWindowTest, BoardPicturePastedThroughXclip) {
  TMainFrame* frame = Start("k7/8/8/8/8/8/4P3/K7", 3);
  // A diagram drawn by the board's painter, with rooks and pawns of both colours.
  const char* board = "r6r/pp4pp/8/8/8/8/PP4PP/R6R";
  PieceCode squares[64] = {};
  for (int r = 7, i = 0; r >= 0; --r, ++i)
    for (int f = 0; board[i] && board[i] != '/'; ++i) {
      if (board[i] >= '1' && board[i] <= '8')
        f += board[i] - '0';
      else
        squares[SquareOf(f++, r)] = g_aCharToPieceCode[static_cast<unsigned char>(board[i])];
    }
  wxBitmap bitmap(420, 420, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (int s = 0; s < 64; ++s) {
      const int x = 10 + 50 * FileOf(s), y = 10 + 50 * (7 - RankOf(s));
      const TRgb c = PlainColour(static_cast<uint8_t>(s));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(c.r, c.g, c.b)));
      dc.DrawRectangle(x, y, 50, 50);
      DrawBoardPiece(dc, squares[s], x, y, 50);
    }
  }
  const fs::path png = dir / "diagram.png";
  ASSERT_TRUE(bitmap.SaveFile(wxString(png.string()), wxBITMAP_TYPE_PNG));
  OfferFile(png, "image/png");
  ASSERT_TRUE(frame->DispatchCommand(133));
  EXPECT_TRUE(dialogs.texts.empty()) << dialogs.texts.front();
  EXPECT_EQ(GetFen(frame->CurrentProblem()->GetStartPosition(), true), board);
  EXPECT_TRUE(WindowBoardView().PositionSettingMode());
}

}  // namespace

#include <wx/timer.h>
#include "app/shell/HeuristicsPrompt.h"
#include "app/window/dialogs/HeuristicsDialog.h"
#include "board/HeuristicBits.h"

namespace {

// A heuristics prompt from an engine thread: the dialog opens on the GUI thread (through
// the UI hook), a wrong entry is refused with its message, the corrected entries are
// stored into the position, and the engine thread gets the answer.
TEST_F(BoardWindowTest, HeuristicsPromptFromAnEngineThread) {
  TMainFrame* frame = Start("7k/1b3p2/8/4n3/3r4/8/R7/K7", 3);
  TChessboard* position = frame->CurrentProblem()->GetStartPosition();
  position->m_nHeur = 0;
  HeuristicsPrompt().StartRun();
  std::atomic<bool> onGui{false};
  int step = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<THeuristicsDialog*>(w);
      if (!dialog || !dialog->IsModal()) continue;
      onGui = wxThread::IsMain();
      if (step == 0) {
        wxWindow* edge = dialog->FindWindow(1010);
        EXPECT_TRUE(edge && edge->GetToolTipText().utf8_string() == HeuristicsDialogTip(1010));
      }
      THeuristicsControls c = dialog->Controls();
      c.checked[1010] = true;
      c.checked[1020] = step == 0;  // a conflict first
      c.text[1420] = "0";
      c.text[1440] = "0";
      dialog->SetControls(c);
      if (step == 1) {
        // "Show" with the corrected entries lists the passes.
        wxCommandEvent show(wxEVT_BUTTON, 1256);
        show.SetEventObject(dialog->FindWindow(1256));
        dialog->ProcessWindowEvent(show);
      }
      ++step;
      dialog->Accept();
      return;
    }
  });
  timer.Start(50);
  std::atomic<int> answer{0};
  std::thread engine([&] { answer = HeuristicsPrompt().Prompt(position); });
  ASSERT_TRUE(Pump([&] { return answer.load() != 0; }, 10000));
  engine.join();
  timer.Stop();
  EXPECT_EQ(answer.load(), 1);
  EXPECT_TRUE(onGui.load());
  EXPECT_EQ(step, 2);
  ASSERT_EQ(dialogs.texts.size(), 2u);
  EXPECT_EQ(dialogs.texts[0].rfind("Conflict of heuristics", 0), 0u);
  EXPECT_EQ(dialogs.texts[1].rfind("Pass 1: ", 0), 0u) << dialogs.texts[1];
  EXPECT_EQ(position->m_nHeur & SH_KEEPKINGONTHEEDGE, SH_KEEPKINGONTHEEDGE);
  EXPECT_TRUE(DialogHeuristicsSettings().edgeStrict);
  // The later prompt of the same run takes the confirmed choice without a dialog.
  position->m_nHeur = 0;
  std::thread again([&] { answer = HeuristicsPrompt().Prompt(position); });
  again.join();
  EXPECT_EQ(position->m_nHeur & SH_KEEPKINGONTHEEDGE, SH_KEEPKINGONTHEEDGE);
  EXPECT_EQ(HeuristicsPrompt().DialogsShown(), 1);
  HeuristicsPrompt().StartRun();
}

}  // namespace
