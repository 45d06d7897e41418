// Start-up and shutdown of the window program, and the state it shares with
// the main window: settings, instance flags, busy counters, running problems.
#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/Options.h"
#include "app/shell/ShellServices.h"

namespace tavrel::app {

class TMainFrame;

struct TStartArgs {
  std::filesystem::path startDirectory;  // empty: the current directory
  std::string commandLine;               // the whole command line: a problem file to open
  std::filesystem::path instanceLockPath;  // empty: the user's default lock
  unsigned minimumStartMs = 1000;          // the initial window state lasts this long without a file
  bool onlineTablebase = true;             // false: the tablebase client gets no server (tests)
};

// Holds the per-user single-instance lock while it lives.
class TInstanceLock {
 public:
  explicit TInstanceLock(const std::filesystem::path& path);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;
  // False when another instance holds the lock.
  bool First() const { return m_bFirst; }
  static std::filesystem::path DefaultPath();

 private:
  int m_nFd = -1;
  bool m_bFirst = true;
};

class TProgram {
 public:
  TProgram() = default;
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
  // Everything before the main window, then the window and the start-up thread.
  // False when the window could not be created.
  bool Start(const TStartArgs& args);
  // After the window is gone: the closing log line.
  void Finish();

  TMainFrame* Frame() const { return m_pFrame; }
  TOptions& Options() { return m_Options; }
  bool SecondInstance() const { return m_bSecondInstance; }
  bool ResumeAutoSave() const { return m_bResumeAutoSave; }
  unsigned ThreadCount() const { return m_nThreadCount; }
  // The options dialog's thread count (1 to 64) for the next analyses.
  void SetThreadCount(unsigned threads) { m_nThreadCount = threads < 1 ? 1 : threads > 64 ? 64 : threads; }
  const std::string& ExecutablePath() const { return m_strExePath; }
  std::filesystem::path ProgramLogPath() const;

  TBusyCounter busy;
  TElapsedTimes elapsed;
  TRunningProblems running;
  std::atomic<bool> closing{false};

 private:
  void OfferAutoSave();

  TOptions m_Options;
  std::unique_ptr<TInstanceLock> m_pLock;
  bool m_bSecondInstance = false;
  bool m_bResumeAutoSave = false;
  unsigned m_nThreadCount = 1;
  std::string m_strExePath;
  TMainFrame* m_pFrame = nullptr;
  bool m_bStarted = false;
  std::thread m_SiteMessages;
};

// The running program (one per process).
TProgram& Program();

// Installs the UI hook that runs engine calls on the GUI thread.
void InstallWxUiHook();
void RemoveWxUiHook();

}  // namespace tavrel::app
