#include "solving/EngineThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "board/ChessException.h"
#include "platform/Platform.h"
#include "platform/Thread.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "registers/RegisterSettings.h"
#include "solving/AnalysisThreads.h"
#include "solving/BruteForce.h"
#include "solving/EngineMove.h"
#include "solving/Progress.h"
#include "solving/ResultTexts.h"
#include "solving/RunningProblems.h"
#include "solving/SolutionText.h"
#include "solving/SolveSession.h"

std::atomic<uint32_t> g_nSolvingThreadCount{1};

namespace {

std::atomic<void*> g_pEngineWindow{nullptr};
std::atomic<TMessagePump> g_pfnMessagePump{nullptr};
std::mutex g_LastStatusLock;
std::string g_strLastStatus;

// Serialises the solving commands. Not re-entrant: a command reached again on the thread
// that holds it (from the message pump of StopSolving) is refused instead of waiting.
class TSolvingCommandLock {
 public:
  bool Enter() {
    const std::thread::id me = std::this_thread::get_id();
    if (m_Owner.load() == me) return false;
    while (m_bTaken.exchange(true, std::memory_order_acquire)) platform::YieldThread();
    m_Owner.store(me);
    return true;
  }
  void Leave() {
    m_Owner.store(std::thread::id());
    m_bTaken.store(false, std::memory_order_release);
  }

 private:
  std::atomic<bool> m_bTaken{false};
  std::atomic<std::thread::id> m_Owner{};
};
TSolvingCommandLock g_bSolvingCommandLock;

// Set on the thread whose StopSolving waits and pumps messages: commands reached from the
// pump are refused until the stop has completed.
thread_local bool t_bStopWaiting = false;

class TCommandScope {
 public:
  TCommandScope() : m_bEntered(!t_bStopWaiting && g_bSolvingCommandLock.Enter()) {}
  ~TCommandScope() { Release(); }
  bool Entered() const { return m_bEntered; }
  void Release() {
    if (m_bEntered) g_bSolvingCommandLock.Leave();
    m_bEntered = false;
  }

 private:
  bool m_bEntered;
};

struct TEngineThread {
  platform::Thread thread;
  std::atomic<bool> done{false};
  TChessProblem* problem = nullptr;
};
std::mutex g_ThreadsLock;
std::condition_variable g_ThreadEnded;
std::list<std::unique_ptr<TEngineThread>> g_EngineThreads;

// Thread creation is tried a bounded number of times.
constexpr int ThreadStartAttempts = 100;

bool StartEngineThread(TChessProblem* problem, std::size_t stack, std::function<void()> work,
                       int attempts = ThreadStartAttempts) {
  auto entry = std::make_unique<TEngineThread>();
  entry->problem = problem;
  TEngineThread* raw = entry.get();
  {
    std::lock_guard<std::mutex> lock(g_ThreadsLock);
    g_EngineThreads.push_back(std::move(entry));
  }
  // What the thread works on travels with it; nothing is left in globals for it.
  auto body = [raw, work] {
    try {
      work();
    } catch (...) {
    }
    {
      std::lock_guard<std::mutex> lock(g_ThreadsLock);
      raw->done.store(true);
    }
    g_ThreadEnded.notify_all();
  };
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (raw->thread.Start(stack, body)) return true;
    platform::SleepMs(1);
  }
  std::lock_guard<std::mutex> lock(g_ThreadsLock);
  g_EngineThreads.remove_if([raw](const std::unique_ptr<TEngineThread>& t) { return t.get() == raw; });
  return false;
}

// The text is the problem's; the status line shows it only while the problem is the shown one.
void SetStatus(int32_t problem, const std::string& text) {
  SetProblemStatusText(problem, text);
  const TChessProblem* current = CurrentProblem();
  if (!current || current->m_nId == problem) platform::Ui().SetStatus(text);
}

}  // namespace

std::size_t EngineThreadStackSize(uint16_t s) { return std::max<std::size_t>(1u << 20, std::size_t(s) * 2048); }

uint16_t OddStipulationPlies(uint16_t plies) {
  if (plies == 0) return 1;
  return (plies & 1) ? plies : uint16_t(plies - 1);
}

EngineThreadKind ChooseEngineThread(TChessProblem* problem, const TChessboard* displayed) {
  if (!problem) return EngineThreadKind::None;
  if (problem->m_nKind == ProblemGamePosition) return EngineThreadKind::EngineMove;
  if (!displayed || displayed == problem->GetStartPosition()) return EngineThreadKind::Main;
  if (displayed->m_shPliesLeft & 1) return EngineThreadKind::AuxMate;
  if (displayed->m_shPliesLeft == 0) return EngineThreadKind::None;
  return EngineThreadKind::BlackDefence;
}

void SetEngineWindow(void* window) { g_pEngineWindow.store(window); }
void* EngineWindow() { return g_pEngineWindow.load(); }
void SetMessagePump(TMessagePump pump) { g_pfnMessagePump.store(pump); }

std::string LastEngineStatusText() {
  std::lock_guard<std::mutex> lock(g_LastStatusLock);
  return g_strLastStatus;
}

void JoinFinishedEngineThreads() {
  std::list<std::unique_ptr<TEngineThread>> finished;
  {
    std::lock_guard<std::mutex> lock(g_ThreadsLock);
    for (auto it = g_EngineThreads.begin(); it != g_EngineThreads.end();) {
      if ((*it)->done.load()) {
        finished.push_back(std::move(*it));
        it = g_EngineThreads.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& t : finished) t->thread.Join();
}

std::size_t LiveEngineThreadCount() {
  std::lock_guard<std::mutex> lock(g_ThreadsLock);
  return std::size_t(std::count_if(g_EngineThreads.begin(), g_EngineThreads.end(),
                                   [](const std::unique_ptr<TEngineThread>& t) { return !t->done.load(); }));
}

void RequestStopOfEngineThreadProblems() {
  std::lock_guard<std::mutex> lock(g_ThreadsLock);
  for (auto& t : g_EngineThreads) {
    if (t->done.load() || !t->problem) continue;
    std::atomic_ref<uint8_t>(t->problem->m_SolveControlState.m_bUserStop).store(1);
    t->problem->m_SolveControlState.RequestStopAll();
  }
}

bool WaitForEngineThreads(uint64_t timeoutMs, bool keepStopping) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ended = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(g_ThreadsLock);
      auto allDone = [] {
        return std::all_of(g_EngineThreads.begin(), g_EngineThreads.end(),
                           [](const std::unique_ptr<TEngineThread>& t) { return t->done.load(); });
      };
      const auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
      ended = g_ThreadEnded.wait_until(lock, until, allDone);
    }
    if (ended || std::chrono::steady_clock::now() >= deadline) break;
    // A pass that began after the stop request sets its problem running again: ask again.
    if (keepStopping) RequestStopOfEngineThreadProblems();
  }
  JoinFinishedEngineThreads();
  return ended;
}

bool StartSolving(bool allSolutions, int8_t bruteForce) {
  TCommandScope scope;
  if (!scope.Entered()) return false;
  JoinFinishedEngineThreads();
  g_nBruteForceMode.store(bruteForce);
  TChessProblem* p = CurrentProblem();
  if (!p) return false;
  const int32_t n = p->m_nId;
  if (IsProblemBeingStopped(n)) return false;
  if (IsCurrentProblemRunning()) {
    platform::Ui().ShowMessage(
        SelectLanguageText("Poszukiwanie mata bie\xC5\xBC\xC4\x85""cego problemu w toku.",
                           "Search for solution of the current problem is pending",
                           "\xD0\x9F\xD0\xBE\xD1\x88\xD1\x83\xD0\xBA \xD0\xB2\xD0\xB8\xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F \xD0\xBF\xD0\xBE\xD1\x82\xD0\xBE\xD1\x87\xD0\xBD\xD0\xBE\xD1\x97 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB1\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB8 \xD1\x82\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB0\xD1\x94"),
        SelectLanguageText("Informacja", "Information", "\xD0\x86\xD0\xBD\xD1\x84\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x86\xD1\x96\xD1\x8F"),
        platform::MessageKind::Info);
    return false;
  }
  TChessboard* displayed = g_pDisplayedBoard ? g_pDisplayedBoard : p->GetStartPosition();
  const EngineThreadKind kind = ChooseEngineThread(p, displayed);
  if (kind == EngineThreadKind::AuxMate || kind == EngineThreadKind::BlackDefence) {
    SetProblemRunning(true, n);
    platform::Ui().Invalidate();
    std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bSearchIdle).store(0);
    const bool aux = kind == EngineThreadKind::AuxMate;
    if (aux) displayed->m_shPliesAtRoot = displayed->m_shPliesLeft;
    const std::size_t stack = EngineThreadStackSize(displayed->m_shPliesAtRoot);
    std::function<void()> work = [p, displayed, allSolutions, aux] {
      if (aux)
        RunAuxMateThread(p, displayed, allSolutions);
      else
        RunBlackDefenceThread(p, displayed, !allSolutions);
    };
    if (!StartEngineThread(p, stack, work)) {
      std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bSearchIdle).store(1);
      SetProblemRunning(false, n);
      return false;
    }
    return true;
  }
  if (kind == EngineThreadKind::EngineMove) {
    // Tried once; the thread registers the problem itself.
    std::function<void()> work = [p, displayed] {
      const std::string text = RunEngineMoveThread(p, displayed);
      std::lock_guard<std::mutex> lock(g_LastStatusLock);
      g_strLastStatus = text;
    };
    auto entry = EngineThreadStackSize(OddStipulationPlies(p->m_shPlies));
    return StartEngineThread(p, entry, work, 1);
  }
  if (kind != EngineThreadKind::Main) return false;

  SetProblemRunning(true, n);
  platform::Ui().Invalidate();
  p->m_nRequestedMode = uint8_t(1 + (allSolutions ? 1 : 0));
  p->m_nRequestedThreads = uint8_t(std::min<uint32_t>(g_nSolvingThreadCount.load(), 255));
  if (g_bClearRegisterOnStartSolving && p->m_wsPinnedRegisterPath.empty()) {
    g_bCleaningTempReg.store(true);
    SetStatus(n, SelectLanguageText(
                     "Usuwanie danych tymczasowych z pami\xC4\x99""ci...\n(w\xC5\x82\xC4\x85""czona jest opcja czyszczenia tych danych na starcie rozwi\xC4\x85zywania problemu)",
                     "Removing temporary data from memory...\n(the option to clear this data on start solving is on)",
                     "\xD0\x92\xD0\xB8\xD0\xB4\xD0\xB0\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F \xD1\x82\xD0\xB8\xD0\xBC\xD1\x87\xD0\xB0\xD1\x81\xD0\xBE\xD0\xB2\xD0\xB8\xD1\x85 \xD0\xB4\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x85 \xD0\xB7 \xD0\xBF\xD0\xB0\xD0\xBC'\xD1\x8F\xD1\x82\xD1\x96...\n(\xD1\x83\xD0\xB2\xD1\x96\xD0\xBC\xD0\xBA\xD0\xBD\xD1\x83\xD1\x82\xD0\xBE \xD0\xBE\xD0\xBF\xD1\x86\xD1\x96\xD1\x8E \xD0\xB2\xD0\xB8\xD0\xB4\xD0\xB0\xD0\xBB\xD1\x8F\xD1\x82\xD0\xB8 \xD1\x86\xD1\x96 \xD0\xB4\xD0\xB0\xD0\xBD\xD1\x96 \xD0\xBD\xD0\xB0 \xD0\xBF\xD0\xBE\xD1\x87\xD0\xB0\xD1\x82\xD0\xBA\xD1\x83 \xD1\x80\xD0\xBE\xD0\xB7\xD0\xB2\xE2\x80\x99\xD1\x8F\xD0\xB7\xD1\x83\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8F)"));
    p->m_TempRegister.Clear(0, true);
    g_bCleaningTempReg.store(false);
  }
  // Busy from now on: a stop that comes before the solve begins waits for it.
  std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bSearchIdle).store(0);
  if (!StartEngineThread(p, EngineThreadStackSize(OddStipulationPlies(p->m_shPlies)),
                         [p, bruteForce] { RunMainEngineThread(p, bruteForce); })) {
    std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bSearchIdle).store(1);
    SetProblemRunning(false, n);
    platform::Ui().ShowMessage("The engine thread could not be started.", "An error occurred",
                               platform::MessageKind::Warning);
    return false;
  }
  return true;
}

bool StopSolving(uint64_t timeoutMs) {
  TCommandScope scope;
  if (!scope.Entered()) return false;
  g_bShowWholeSolution.store(false);
  TChessProblem* p = CurrentProblem();
  if (!p) return true;
  const int32_t n = p->m_nId;
  if (!IsProblemRunning(n, true)) return true;
  std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bUserStop).store(1);
  p->m_SolveControlState.RequestStopAll();
  platform::Ui().Invalidate();
  // The wait does not hold the command lock: commands reached from the pump are refused
  // only while this thread holds it, and other threads are not kept waiting.
  scope.Release();
  const uint64_t start = platform::TickCountMs();
  bool idle = false;
  t_bStopWaiting = true;
  struct TStopWaitEnd {
    ~TStopWaitEnd() { t_bStopWaiting = false; }
  } stopWaitEnd;
  for (;;) {
    idle = std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bSearchIdle).load() != 0 ||
           !IsProblemRunning(n, false);
    if (idle || platform::TickCountMs() - start >= timeoutMs) break;
    // A solve or pass that began after the request clears it again: ask again.
    std::atomic_ref<uint8_t>(p->m_SolveControlState.m_bUserStop).store(1);
    p->m_SolveControlState.RequestStopAll();
    if (TMessagePump pump = g_pfnMessagePump.load())
      pump();
    else
      platform::SleepMs(1);
  }
  {
    // The problem leaves the running set; it stays in the being-stopped set until its
    // engine thread marks it not running.
    if (IsProblemRunning(n, false) && IsProblemBeingStopped(n)) {
      SetStatus(n, SelectLanguageText("Stopowanie rozwi\xC4\x85zania w toku...", "Stop pending...",
                                      "\xD0\x97\xD1\x83\xD0\xBF\xD0\xB8\xD0\xBD\xD0\xBA\xD0\xB0 \xD0\xB2\xD0\xB8\xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F..."));
    }
  }
  platform::Ui().Invalidate();
  return idle;
}

void PauseSolving(bool oneThread) {
  TCommandScope scope;
  if (!scope.Entered()) return;
  if (!IsCurrentProblemRunning()) return;
  TChessProblem* p = CurrentProblem();
  TSolveControlState& control = p->m_SolveControlState;
  const int16_t peeked = PeekedThread();
  const int16_t target = oneThread && peeked != -1 ? PeekedWorkerNumber() : int16_t(-1);
  bool paused = control.RequestPause(target);
  // Paused for one worker and asked for every worker: the pause widens instead of waiting.
  if (!paused && target == -1 && control.State() == ControlPaused) control.RaiseControlState(ControlPaused, -1);
  platform::Ui().Invalidate();
}

void ResumeSolving() {
  TCommandScope scope;
  if (!scope.Entered()) return;
  if (!IsCurrentProblemRunning()) return;
  CurrentProblem()->m_SolveControlState.ResumeFromPause();
  platform::Ui().Invalidate();
}

std::vector<TMove> RunMainEngineThread(TChessProblem* problem, int8_t bruteForce) {
  const int32_t n = problem->m_nId;
  const bool previousRunning = g_bEngineThreadProcRunning.exchange(true);
  g_bIsCurrentProblemRunningOrFinalizing.store(true);
  struct TRestore {
    bool previous;
    TChessProblem* problem;
    ~TRestore() {
      std::atomic_ref<uint8_t>(problem->m_SolveControlState.m_bSearchIdle).store(1);
      g_bEngineThreadProcRunning.store(previous);
    }
  } restore{previousRunning, problem};

  std::vector<TMove> keys;
  try {
    problem->m_bBruteForceOn = 0;
    problem->m_nHybridBruteForcePhase = 0;
    problem->m_bQuickModeOff = (!g_bQuickMode || (problem->m_nOptions & OPT_SafeMode) || bruteForce != 0) ? 1 : 0;
    // The requested mode and thread count of the start command take effect.
    problem->ResetForSolving(0);
    problem->m_SolveControlState.ResetForRun();
    SetPeekedThread(-1);
    ClearProgressThreadNumbers(n);
    SetEngineProgressCallback(&OnEngineProgress);
    SetStatus(n, SelectLanguageText("Wst\xC4\x99pna analiza pozycji...", "Initial position type check...",
                                    "\xD0\x9F\xD0\xBE\xD1\x87\xD0\xB0\xD1\x82\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xB8\xD0\xB9 \xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB\xD1\x96\xD0\xB7 \xD0\xBF\xD0\xBE\xD0\xB7\xD0\xB8\xD1\x86\xD1\x96\xD1\x97..."));
    ResetElapsedTime(n);
    std::atomic<int64_t> excluded{0};
    std::atomic<int16_t> peeked{-1};
    uint64_t elapsed = 0;
    TSolvedRunInfo info;
    void* window = EngineWindow();
    const bool test = g_bRegressionTestsPending.load();
    if (bruteForce != 0 || (problem->m_nOptions & (OPT_HybridBruteForce | OPT_BruteForce)))
      keys = SolveByBruteForce(problem, window, &elapsed, false, &info, &excluded, test, &ResetElapsedTime, &peeked,
                               &OnBruteForcePassStart, bruteForce);
    else
      keys = SolveProblemSession(problem, window, &elapsed, false, &info, &excluded, 0, test, &ResetElapsedTime);
    const bool stopped = std::atomic_ref<uint8_t>(problem->m_SolveControlState.m_bUserStop).load() != 0;
    const uint8_t mode = LogModeOf(problem);

    if (CurrentProblem() != problem) {
      SetProblemRunning(false, n);
      if (!keys.empty() && g_nPrepareSolutionDescription.load() != 0) WriteSolutionDetails(keys, problem, false, false);
      ReportAuxResultForOtherProblem(problem, keys, nullptr);
      return keys;
    }
    TChessboard* start = problem->GetStartPosition();
    const std::string text = FormatFirstMovesText(keys, nullptr, start, !stopped) + SolveTimeText(elapsed);
    if (!stopped || !keys.empty())
      LogEngineEvent(start, stopped ? "Engine stopped: %s" : "Engine has completed: %s", text, mode);
    SetStatus(n, text);
    {
      std::lock_guard<std::mutex> lock(g_LastStatusLock);
      g_strLastStatus = text;
    }
    SetProblemRunning(false, n);
    platform::Ui().Invalidate();
    const std::string caption = SelectLanguageText("Wynik poszukiwania mata", "Mate search result",
                                                   "\xD0\xA0\xD0\xB5\xD0\xB7\xD1\x83\xD0\xBB\xD1\x8C\xD1\x82\xD0\xB0\xD1\x82 \xD0\xBF\xD0\xBE\xD1\x88\xD1\x83\xD0\xBA\xD1\x83 \xD0\xBC\xD0\xB0\xD1\x82");
    if (keys.empty()) {
      g_bIsCurrentProblemRunningOrFinalizing.store(false);
      if (!stopped && !test) {
        std::string message =
            std::string(SelectLanguageText("Nie znaleziono rozwi\xC4\x85za\xC5\x84 #", "Not found any solutions for #",
                                           "\xD0\x9D\xD0\xB5 \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xB6\xD0\xBE\xD0\xB4\xD0\xBD\xD0\xB8\xD1\x85 \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD1\x8C \xD0\xB4\xD0\xBB\xD1\x8F #")) +
            std::to_string(start->m_shPliesLeft / 2 + 1);
        if (problem->m_nOptions & OPT_ExpectedSortWhiteMovesOnly) message += "\n\nNote: ExpectedSortWhiteMovesOnly is on.";
        platform::Ui().ShowMessage(message, caption, platform::MessageKind::Info);
      }
      return keys;
    }
    if (g_nPrepareSolutionDescription.load() != 0) WriteSolutionDetails(keys, problem, true, mode != LogModeSingle);
    if (keys.size() >= 2 && !test) {
      std::string message;
      if (problem->m_nOptions & OPT_StopOnDual)
        message = SelectLanguageText("Poszukiwanie rozwi\xC4\x85za\xC5\x84 przerwane po wykryciu dualu.",
                                     "Search for solutions has been stopped after detection of dual.",
                                     "\xD0\x9F\xD0\xBE\xD1\x88\xD1\x83\xD0\xBA \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD1\x8C \xD0\xB7\xD1\x83\xD0\xBF\xD0\xB8\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xBF\xD1\x96\xD1\x81\xD0\xBB\xD1\x8F \xD0\xB2\xD0\xB8\xD1\x8F\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F \xD0\xBF\xD0\xBE\xD0\xB4\xD0\xB2\xD1\x96\xD0\xB9\xD0\xBD\xD0\xBE\xD0\xB3\xD0\xBE/dual.");
      else if (problem->m_nOptions & OPT_StopOn3Sol)
        message = SelectLanguageText("Poszukiwanie rozwi\xC4\x85za\xC5\x84 przerwane po wykryciu 3 rozwi\xC4\x85za\xC5\x84.",
                                     "Search for solutions has been stopped after finding 3 solutions",
                                     "\xD0\x9F\xD0\xBE\xD1\x88\xD1\x83\xD0\xBA \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD1\x8C \xD0\xB7\xD1\x83\xD0\xBF\xD0\xB8\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xBF\xD1\x96\xD1\x81\xD0\xBB\xD1\x8F \xD1\x82\xD0\xBE\xD0\xB3\xD0\xBE, \xD1\x8F\xD0\xBA \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBE 3 \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F");
      else if (problem->m_nOptions & OPT_StopOn4Sol)
        message = SelectLanguageText("Poszukiwanie rozwi\xC4\x85za\xC5\x84 przerwane po wykryciu 4 rozwi\xC4\x85za\xC5\x84.",
                                     "Search for solutions has been stopped after finding 4 solutions",
                                     "\xD0\x9F\xD0\xBE\xD1\x88\xD1\x83\xD0\xBA \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD1\x8C \xD0\xB7\xD1\x83\xD0\xBF\xD0\xB8\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xBF\xD1\x96\xD1\x81\xD0\xBB\xD1\x8F \xD1\x82\xD0\xBE\xD0\xB3\xD0\xBE, \xD1\x8F\xD0\xBA \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBE 4 \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F");
      else
        message = std::string(SelectLanguageText("Znaleziono wi\xC4\x99""cej ni\xC5\xBC jedno rozwi\xC4\x85zanie: ",
                                                 "More than one solution found: ",
                                                 "\xD0\x97\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xB1\xD1\x96\xD0\xBB\xD1\x8C\xD1\x88\xD0\xB5 \xD0\xBE\xD0\xB4\xD0\xBD\xD0\xBE\xD0\xB3\xD0\xBE \xD1\x80\xD1\x96\xD1\x88\xD0\xB5\xD0\xBD\xD0\xBD\xD1\x8F: ")) +
                  std::to_string(keys.size());
      platform::Ui().ShowMessage(message, caption, platform::MessageKind::Info);
    }
    g_bIsCurrentProblemRunningOrFinalizing.store(false);
  } catch (const ChessException& e) {
    SetStatus(n, std::string());
    if (CurrentProblem() == problem) {
      SetProblemRunning(false, n);
      g_bIsCurrentProblemRunningOrFinalizing.store(false);
      platform::Ui().ShowMessage(e.m_strMessage, "An error occurred", platform::MessageKind::Warning);
    } else {
      SetProblemRunning(false, n);
      ShowThreadError(problem, e.m_strMessage);
    }
  } catch (const std::exception& e) {
    SetStatus(n, std::string());
    SetProblemRunning(false, n);
    g_bIsCurrentProblemRunningOrFinalizing.store(false);
    platform::Ui().ShowMessage(e.what(), "An error occurred", platform::MessageKind::Warning);
  }
  return keys;
}

namespace {
// The common end of the analysis threads: the position's search is idle, the problem no
// longer runs.
struct TAnalysisEnd {
  TChessProblem* problem;
  ~TAnalysisEnd() {
    std::atomic_ref<uint8_t>(problem->m_SolveControlState.m_bSearchIdle).store(1);
    SetProblemRunning(false, problem->m_nId);
    g_bIsCurrentProblemRunningOrFinalizing.store(false);
    platform::Ui().Invalidate();
  }
};

std::string InformationCaption() {
  return SelectLanguageText("Informacja", "Information", "\xD0\x86\xD0\xBD\xD1\x84\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x86\xD1\x96\xD1\x8F");
}
}  // namespace

void RunBlackDefenceThread(TChessProblem* problem, TChessboard* position, bool singleDefence) {
  TAnalysisEnd end{problem};
  g_bIsCurrentProblemRunningOrFinalizing.store(true);
  problem->m_SolveControlState.ResetForRun();
  try {
    const TBlackDefenceResult r = FindBlackDefences(problem, position, singleDefence);
    if (CurrentProblem() == problem) {
      if (r.m_Moves.empty() && !r.m_bStopped)
        platform::Ui().ShowMessage(SelectLanguageText("Nie znaleziono \xC5\xBC" "adnego ruchu", "No valid move found",
                                                      "\xD0\x9D\xD0\xB5 \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBE \xD0\xB6\xD0\xBE\xD0\xB4\xD0\xBD\xD0\xBE\xD0\xB3\xD0\xBE \xD0\xB4\xD1\x96\xD0\xB9\xD1\x81\xD0\xBD\xD0\xBE\xD0\xB3\xD0\xBE \xD1\x85\xD0\xBE\xD0\xB4\xD1\x83 "),
                                   InformationCaption(), platform::MessageKind::Info);
      else
        SetStatus(problem->m_nId, r.m_strText);
      std::lock_guard<std::mutex> lock(g_LastStatusLock);
      g_strLastStatus = r.m_strText;
    } else if (!r.m_Moves.empty()) {
      std::string moves;
      for (size_t i = 0; i < r.m_Moves.size(); ++i) moves += (i ? ", " : "") + SolutionMoveText(position, r.m_Moves[i]);
      platform::Ui().ShowMessage(
          std::string("The following moves have been found:") + moves,
          "Thread looking for black's defence in problem " + std::to_string(problem->m_nId) + " has completed successfully.",
          platform::MessageKind::Info);
    }
  } catch (const ChessException& e) {
    SetStatus(problem->m_nId, std::string());
    if (CurrentProblem() == problem)
      platform::Ui().ShowMessage(e.m_strMessage, "An error occurred", platform::MessageKind::Warning);
    else
      ShowThreadError(problem, e.m_strMessage);
  }
}

void RunAuxMateThread(TChessProblem* problem, TChessboard* position, bool allSolutions) {
  TAnalysisEnd end{problem};
  g_bIsCurrentProblemRunningOrFinalizing.store(true);
  problem->m_SolveControlState.ResetForRun();
  try {
    const TAuxMateResult r = RunAuxMateAnalysis(problem, position, allSolutions);
    if (CurrentProblem() != problem) {
      ReportAuxResultForOtherProblem(problem, r.m_Moves, nullptr);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(g_LastStatusLock);
      g_strLastStatus = r.m_strText;
    }
    if (r.m_bFound)
      SetStatus(problem->m_nId, r.m_strText);
    else
      platform::Ui().ShowMessage(r.m_strText,
                                 SelectLanguageText("Wynik poszukiwania mata", "Result of analysis",
                                                    "\xD0\xA0\xD0\xB5\xD0\xB7\xD1\x83\xD0\xBB\xD1\x8C\xD1\x82\xD0\xB0\xD1\x82 \xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB\xD1\x96\xD0\xB7\xD1\x83"),
                                 platform::MessageKind::Info);
  } catch (const ChessException& e) {
    SetStatus(problem->m_nId, std::string());
    if (CurrentProblem() == problem)
      platform::Ui().ShowMessage(e.m_strMessage, "An error occurred", platform::MessageKind::Warning);
    else
      ShowThreadError(problem, e.m_strMessage);
  }
}
