#include "app/window/BoardViewWindow.h"
#include "app/window/Program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <future>

#include <wx/app.h>
#include <wx/thread.h>

#include "app/shell/CrashHandler.h"
#include "app/shell/FileUtils.h"
#include "app/shell/Processes.h"
#include "app/window/ClipboardWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/SiteMessages.h"
#include "board/ChessException.h"
#include "online/Tablebase.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "solving/ResultTexts.h"

namespace tavrel::app {

// ---- single instance -------------------------------------------------------------

TInstanceLock::TInstanceLock(const std::filesystem::path& path) {
  m_nFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_nFd < 0) return;  // no lock file: act as the first instance
  if (::flock(m_nFd, LOCK_EX | LOCK_NB) != 0) m_bFirst = false;
}

TInstanceLock::~TInstanceLock() {
  if (m_nFd >= 0) ::close(m_nFd);
}

std::filesystem::path TInstanceLock::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir = runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
  return dir / ("ProblemySzachoweByOrvelkamp-" + std::to_string(::getuid()) + ".lock");
}

// ---- the program -------------------------------------------------------------------

TProgram& Program() {
  static TProgram program;
  return program;
}

TProgram::~TProgram() {
  // Finish joins the fetch; a run that never finished leaves it to the process end.
  if (m_SiteMessages.joinable()) m_SiteMessages.detach();
}

std::filesystem::path TProgram::ProgramLogPath() const { return StartDirectory() / "Tavrel.log"; }

bool TProgram::Start(const TStartArgs& args) {
  closing = false;
  g_bClosing = false;
  elapsed.Clear();
  SetStartDirectory(args.startDirectory.empty() ? std::filesystem::current_path() : args.startDirectory);
  const std::filesystem::path iniPath = StartDirOptionsIniPath();
  std::error_code ec;
  m_strExePath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  InstallCrashHandler(LoadIniFile(iniPath).GetInt(OptionsSection, "UseSystemCrashHandler", 0) != 0);
  WindowBoardView();  // the board view's move services and clipboard writer, before any file is read

  // Second instance: its note comes before any window, in the language of the
  // file (Polish when the file names none: the settings are not read yet).
  m_pLock = std::make_unique<TInstanceLock>(args.instanceLockPath.empty() ? TInstanceLock::DefaultPath()
                                                                            : args.instanceLockPath);
  m_bSecondInstance = !m_pLock->First();
  if (m_bSecondInstance) {
    const TIniDocument ini = LoadIniFile(iniPath);
    if (ini.GetInt(OptionsSection, "WarnAboutSecondInstanceOfProgram", 2) > 1) {
      const int language = static_cast<int>(ini.GetInt(OptionsSection, "LanguageId", 0));
      Dialogs().Box(nullptr, SecondInstanceText(language), CaptionInformation(language), TBoxKind::Information,
                    TBoxButtons::Ok);
    }
  }

  // Below-normal priority, so that a long search leaves the machine usable.
  SetProcessNice(NiceOfPriorityCommand(203));

  // Settings.
  std::vector<TOptionsNotice> notices;
  m_Options = ReadOptions(LoadIniFile(iniPath), platform::PhysicalMemoryBytes(), &notices);
  const TThreadRule rule =
      ApplyThreadRule(platform::PhysicalCoreCount(), platform::LogicalProcessorCount(), m_Options.MultithreadingLevels);
  m_nThreadCount = rule.threads;
  m_Options.MultithreadingLevels = rule.levels;
  ApplyOptionsToEngine(m_Options);
  if (args.onlineTablebase)
    LoadTablebaseServerSetting(iniPath);
  else
    SetTablebaseServer("");
  for (const TOptionsNotice& n : notices) Dialogs().Box(nullptr, n.text, n.caption, TBoxKind::Information, TBoxButtons::Ok);

  AppendProgramLog(ProgramLogPath(), "Program opened", m_strExePath);
  SetProgramLogPath(ProgramLogPath().string());  // the engine's and verification's lines go to the same log
  m_bStarted = true;
  // A crash of an earlier run is told here, not from the failing process.
  const std::vector<std::filesystem::path> crashes = PendingCrashLogs(StartDirectory());
  if (!crashes.empty()) {
    Dialogs().Box(nullptr, CrashNoticeText(crashes.back(), ""), "Unhandled exception", TBoxKind::Warning,
                  TBoxButtons::Ok);
    MarkCrashLogsSeen(StartDirectory());
  }
  OfferAutoSave();

  InstallWxUiHook();
  m_pFrame = new TMainFrame();
  m_pFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == m_pFrame) m_pFrame = nullptr;
    e.Skip();
  });
  m_pFrame->Show();
  m_pFrame->StartStartupThread(args.commandLine, args.minimumStartMs);
  // Site messages: only with a host set (none by default), never before or in the way of the window.
  m_SiteMessages = StartSiteMessagesFetch(m_Options.SiteMessagesHost);
  return true;
}

void TProgram::OfferAutoSave() {
  m_bResumeAutoSave = false;
  const std::filesystem::path dir = StartDirectory();
  const TAutoSaveOffer offer = DecideAutoSaveOffer(dir, static_cast<int>(::getpid()));
  const int language = m_Options.LanguageId;
  if (offer == TAutoSaveOffer::InformOnly) {
    Dialogs().Box(nullptr, AutoSaveInformText(AutoSaveTmpRegPath(dir)), CaptionInformation(language),
                  TBoxKind::Information, TBoxButtons::Ok);
  } else if (offer == TAutoSaveOffer::AskToResume) {
    const TBoxAnswer a = Dialogs().Box(nullptr, AutoSaveAskText(AutoSaveTmpRegPath(dir)), CaptionQuestion(language),
                                       TBoxKind::Question, TBoxButtons::YesNoCancel);
    if (a == TBoxAnswer::Yes) m_bResumeAutoSave = true;
    if (a == TBoxAnswer::Cancel) MoveAutoSaveToBackup(dir, false, static_cast<int>(::getpid()));
  }
}

void TProgram::Finish() {
  if (!m_bStarted) return;
  m_bStarted = false;
  closing = true;
  if (m_SiteMessages.joinable()) m_SiteMessages.join();
  RemoveWxUiHook();
  AppendProgramLog(ProgramLogPath(), "Program close", m_strExePath);
  m_pLock.reset();
  m_pFrame = nullptr;
}

// ---- UI hook -----------------------------------------------------------------------------

namespace {

// Every call from an engine thread runs on the GUI thread; a question waits for
// its answer unless the program is closing (then the default answer stands).
class TWxUiHook : public platform::UiHook {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, platform::MessageKind kind) override {
    const TBoxKind k = kind == platform::MessageKind::Error     ? TBoxKind::Error
                       : kind == platform::MessageKind::Warning ? TBoxKind::Warning
                                                                : TBoxKind::Information;
    RunOnUiThread([text, caption, k] {
      Dialogs().Box(Program().Frame(), text, caption, k, TBoxButtons::Ok);
    });
  }

  platform::Answer Ask(const std::string& text, const std::string& caption, bool withCancel,
                       platform::Answer defaultAnswer) override {
    auto ask = [=]() {
      const TBoxAnswer a = Dialogs().Box(Program().Frame(), text, caption, TBoxKind::Question,
                                         withCancel ? TBoxButtons::YesNoCancel : TBoxButtons::YesNo);
      return a == TBoxAnswer::Yes ? platform::Answer::Yes
             : a == TBoxAnswer::No ? platform::Answer::No
                                   : platform::Answer::Cancel;
    };
    if (wxThread::IsMain()) return ask();
    if (Program().closing || !wxTheApp) return defaultAnswer;
    auto promise = std::make_shared<std::promise<platform::Answer>>();
    std::future<platform::Answer> answer = promise->get_future();
    wxTheApp->CallAfter([promise, ask] { promise->set_value(ask()); });
    while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
      if (Program().closing) return defaultAnswer;
    return answer.get();
  }

  void Invalidate() override {
    if (TMainFrame* frame = Program().Frame()) frame->InvalidateBoard();
  }

  void SetStatus(const std::string& text) override {
    if (TMainFrame* frame = Program().Frame()) frame->SetStatusText(text);
  }

  void RunOnUiThread(std::function<void()> fn) override {
    if (wxThread::IsMain()) {
      fn();
    } else if (wxTheApp) {
      wxTheApp->CallAfter(std::move(fn));
    }
  }

  bool CopyText(const std::string& text) override { return WriteClipboardText(text); }
};

TWxUiHook g_hook;

}  // namespace

void InstallWxUiHook() { platform::SetUiHook(&g_hook); }
void RemoveWxUiHook() { platform::SetUiHook(nullptr); }

}  // namespace tavrel::app
