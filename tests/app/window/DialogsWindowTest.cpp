// The dialogs under a display: the options dialog in three languages (screenshots), its
// Save writing options.ini; the about window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "app/shell/IniFile.h"
#include "app/shell/OptionsDialogModel.h"
#include "app/window/Dialogs.h"
#include "app/window/Program.h"
#include "app/window/dialogs/AboutWindow.h"
#include "app/window/dialogs/OptionsDialog.h"
#include "app/window/dialogs/SmallDialogs.h"
#include <wx/checkbox.h>
#include <wx/timer.h>
#include <wx/frame.h>
#include "board/ChessException.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class TRecordingDialogs : public TDialogs {
 public:
  TBoxAnswer Box(wxWindow*, const std::string& text, const std::string&, TBoxKind, TBoxButtons) override {
    texts.push_back(text);
    return TBoxAnswer::Ok;
  }
  std::string AskOpenFileName(wxWindow*, const std::string&) override { return std::string(); }
  std::string AskSaveFileName(wxWindow*, const std::string&) override { return std::string(); }
  std::vector<std::string> texts;
};

// The window's client area as drawn on the screen.
bool SaveWindowShot(wxWindow* window, const fs::path& file) {
  const wxSize size = window->GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxMemoryDC memory(bitmap);
    wxClientDC client(window);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
  }
  return bitmap.SaveFile(wxString(file.string()), wxBITMAP_TYPE_PNG);
}

TEST(OptionsDialogWindow, ThreeLanguagesAndSave) {
  TRecordingDialogs dialogs;
  SetDialogs(&dialogs);
  fs::create_directories(TAVREL_SCREENSHOT_DIR);
  TOptionsState state;
  state.threads = 4;
  state.options.MultithreadingLevels = 2;
  state.physicalMemory = uint64_t(16) << 30;
  const char* names[] = {"options_pl.png", "options_en.png", "options_uk.png"};
  const char* captions[] = {"Opcje", "Options", "Параметри"};
  for (int language = 0; language < 3; ++language) {
    g_nLanguageId = language;
    auto* dialog = new TOptionsDialog(nullptr, state);
    EXPECT_EQ(dialog->GetTitle().utf8_string(), captions[language]);
    dialog->Show();
    Pump(300);
    const fs::path file = fs::path(TAVREL_SCREENSHOT_DIR) / names[language];
    EXPECT_TRUE(SaveWindowShot(dialog, file));
    EXPECT_GT(dialog->GetClientSize().x, 400);
    dialog->Destroy();
  }
  g_nLanguageId = 1;
  // Typing a ratio updates the memory label; Save validates and writes options.ini.
  const fs::path dir = fs::temp_directory_path() / ("tavrel_optdlg_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto* dialog = new TOptionsDialog(nullptr, state);
  dialog->iniPath = (dir / "options.ini").string();
  // Help tips on the entries, English in every language.
  ASSERT_NE(dialog->FindWindow(optctl::Threads)->GetToolTip(), nullptr);
  EXPECT_EQ(dialog->FindWindow(optctl::Threads)->GetToolTipText().utf8_string(),
            OptionsHelpTip(optctl::Threads, std::string()));
  static_cast<wxTextCtrl*>(dialog->FindWindow(optctl::TempRatio))->SetValue("25");
  EXPECT_EQ(static_cast<wxStaticText*>(dialog->FindWindow(optctl::TempLabel))->GetLabel().utf8_string(), "4.0 GB");
  static_cast<wxTextCtrl*>(dialog->FindWindow(optctl::Scheduler))->SetValue("10");
  EXPECT_FALSE(dialog->Accept(true));
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "Invalid number of scheduler levels (min=0, max=9).");
  EXPECT_FALSE(fs::exists(dir / "options.ini"));
  static_cast<wxTextCtrl*>(dialog->FindWindow(optctl::Scheduler))->SetValue("2");
  static_cast<wxRadioButton*>(dialog->FindWindow(optctl::QuickNo))->SetValue(true);
  static_cast<wxTextCtrl*>(dialog->FindWindow(optctl::Threads))->SetValue("8");
  dialogs.texts.clear();
  EXPECT_TRUE(dialog->Accept(true));
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "Note that thread settings will not be saved");
  EXPECT_TRUE(dialog->saved);
  const TIniDocument ini = LoadIniFile(dir / "options.ini");
  EXPECT_EQ(ini.GetInt("chess", "MaxMemRatioForTempReg", -1), 25);
  EXPECT_EQ(ini.GetInt("chess", "SchedulerLevels", -1), 1);
  EXPECT_EQ(ini.GetInt("chess", "QuickMode", -1), 0);
  EXPECT_EQ(ini.Get("chess", "ThreadCount"), std::nullopt);
  dialog->Destroy();
  fs::remove_all(dir);

  // OK through the command's starter applies the thread count to the program.
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [timer](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<TOptionsDialog*>(w); d && d->IsModal()) {
        timer->Stop();
        static_cast<wxTextCtrl*>(d->FindWindow(optctl::Threads))->SetValue("3");
        d->Accept(false);
        return;
      }
  });
  timer->Start(30);
  Program().Options().MultithreadingLevels = 1;
  ShowOptionsDialog(nullptr);
  delete timer;
  EXPECT_EQ(Program().ThreadCount(), 3u);
  SetDialogs(nullptr);
}

TEST(AboutWindow, ShowsTheTextWithItsLink) {
  g_nLanguageId = 1;
  wxFrame* about = ShowAboutWindow(nullptr);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->GetTitle().utf8_string(), "About");
  Pump(300);
  fs::create_directories(TAVREL_SCREENSHOT_DIR);
  wxWindow* panel = about->GetChildren().GetFirst()->GetData();
  EXPECT_TRUE(SaveWindowShot(panel, fs::path(TAVREL_SCREENSHOT_DIR) / "about_en.png"));
  about->Destroy();
  Pump(50);
}

// The small dialogs answered by timers inside their modal loops.
TEST(SmallDialogsWindow, RegisterSizeAndEnteredMove) {
  TRecordingDialogs dialogs;
  SetDialogs(&dialogs);
  g_nLanguageId = 1;
  auto answer = [](std::function<void(TLineDialog*)> act) {
    auto* timer = new wxTimer();
    timer->Bind(wxEVT_TIMER, [act, timer](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<TLineDialog*>(w); d && d->IsModal()) {
          timer->Stop();
          act(d);
          return;
        }
    });
    timer->Start(30);
    return timer;
  };
  int mb = 100;
  bool compress = false;
  wxTimer* t1 = answer([](TLineDialog* d) {
    EXPECT_EQ(d->Field()->GetValue(), "32");
    EXPECT_TRUE(d->Check()->GetValue());
    d->Field()->SetValue("0");
    EXPECT_FALSE(d->Accept());
    d->Field()->SetValue(" 64 ");
    d->Check()->SetValue(false);
    EXPECT_TRUE(d->Accept());
  });
  EXPECT_TRUE(ShowSaveRegisterDialog(nullptr, &mb, &compress));
  delete t1;
  EXPECT_EQ(mb, 64);
  EXPECT_FALSE(compress);
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], "Invalid value");
  TMove move = MakeMove(1, 2);
  wxTimer* t2 = answer([](TLineDialog* d) { d->EndModal(wxID_CANCEL); });
  EXPECT_FALSE(ShowEnterMoveDialog(nullptr, &move));
  delete t2;
  EXPECT_EQ(move.from, move.to);
  wxTimer* t3 = answer([](TLineDialog* d) {
    d->Field()->SetValue(" Qd1-h5 ");
    d->Accept();
  });
  EXPECT_TRUE(ShowEnterMoveDialog(nullptr, &move));
  delete t3;
  EXPECT_EQ(move.from, 3);
  EXPECT_EQ(move.to, 39);
  SetDialogs(nullptr);
}

}  // namespace
