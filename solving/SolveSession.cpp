#include "solving/SolveSession.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "board/ChessException.h"
#include "board/Move.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/AutoSave.h"
#include "problems/FoundMoveSlots.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/SearchGlobals.h"
#include "problems/SetUp.h"
#include "problems/WorkArea.h"
#include "registers/RegisterSettings.h"
#include "search/SolvingPasses.h"
#include "search/boardview/BoardViewMoves.h"
#include "search/generation/CustomRegisterGeneration.h"
#include "solving/PassDriver.h"
#include "solving/SolvedRecord.h"
#include "solving/TablebaseWaits.h"

std::atomic<uint32_t> g_nRunTimeLimitSeconds{NoRunTimeLimit};
std::atomic<bool> g_bBulkPasteRunning{false};

namespace {

std::atomic<TVerdictSink> g_pfnVerdictSink{nullptr};
std::mutex g_RegressionLogLock;
std::string g_strRegressionLogPath = "RegressionTest_9_3_0__1041.log";

thread_local int32_t t_nLastPassCode = -1;

// Console progress values: the seconds counter of the running console solve.
std::atomic<int32_t> g_nConsoleSeconds{0};

void DefaultVerdictSink(const std::string& line, bool testMode) {
  if (!testMode) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    return;
  }
  std::lock_guard<std::mutex> lock(g_RegressionLogLock);
  if (std::FILE* file = std::fopen(g_strRegressionLogPath.c_str(), "a")) {
    std::fputs(line.c_str(), file);
    std::fclose(file);
  }
}

uint8_t LoadByte(const uint8_t& byte) {
  return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(byte)).load(std::memory_order_relaxed);
}
void StoreByte(uint8_t& byte, uint8_t value) { std::atomic_ref<uint8_t>(byte).store(value, std::memory_order_relaxed); }

// The progress thread of one pass: applies the run time limit and, in a console run, prints
// the seconds on standard error.
class TSolveProgressThread {
 public:
  TSolveProgressThread(TChessProblem* problem, bool windowMode) : m_pProblem(problem), m_bWindowMode(windowMode) {
    // Creation is retried, but not forever: a pass without its progress thread still runs.
    for (int attempt = 0; attempt < 1000 && !m_Thread.joinable(); ++attempt) {
      try {
        m_Thread = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        platform::SleepMs(1);
      }
    }
  }
  ~TSolveProgressThread() { Stop(); }
  TSolveProgressThread(const TSolveProgressThread&) = delete;
  TSolveProgressThread& operator=(const TSolveProgressThread&) = delete;

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_bStop = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
  }

 private:
  bool PausedForAll() {
    TSolveControlState& control = m_pProblem->m_SolveControlState;
    return control.State() == ControlPaused && control.Target() == -1;
  }

  void Run() {
    const auto start = std::chrono::steady_clock::now();
    bool timedOut = false, limitHit = false;
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_bStop) {
      const uint32_t limit = g_nRunTimeLimitSeconds.load();
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (limit != NoRunTimeLimit && uint64_t(ms) > uint64_t(limit) * 1000 && !PausedForAll()) {
        limitHit = true;
        break;
      }
      timedOut = !m_Wake.wait_for(lock, std::chrono::milliseconds(1000), [this] { return m_bStop; });
      if (m_bWindowMode || !timedOut || m_bStop) continue;
      if (m_pProblem->m_SolveControlState.State() == ControlStopRequested) continue;
      const int32_t seconds = ++g_nConsoleSeconds;
      std::fprintf(stderr, "%d%s... %d sec(s)...     \r", m_pProblem->m_nId, m_pProblem->m_bMirrored ? "(m)" : "",
                   seconds);
    }
    if (limitHit && !m_bStop) {
      // Stopped by the run time limit exactly as by the stop command.
      std::atomic_ref<uint8_t>(m_pProblem->m_SolveControlState.m_bUserStop).store(1);
      m_pProblem->m_SolveControlState.RequestStopAll();
    }
  }

  TChessProblem* m_pProblem;
  bool m_bWindowMode;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_bStop = false;
  std::thread m_Thread;
};

int CountUnits(const TChessboard* position) {
  int units = 0;
  for (PieceCode c : position->m_aBoard)
    if (c) ++units;
  return units;
}

const TVariant* MainVariant(const TChessProblem* problem) {
  for (const auto& [name, variant] : problem->m_Variants)
    if (IsMainVariantName(name)) return &variant;
  return nullptr;
}

bool SameMoveSet(const std::vector<TMove>& a, const std::vector<TMove>& b) {
  auto contains = [](const std::vector<TMove>& list, const TMove& m) {
    for (const TMove& x : list)
      if (SameMove(x, m)) return true;
    return false;
  };
  for (const TMove& m : a)
    if (!contains(b, m)) return false;
  for (const TMove& m : b)
    if (!contains(a, m)) return false;
  return true;
}

// Every value the solve changes on the problem comes back on every way out.
struct TSolveGuard {
  TChessProblem* problem;
  uint32_t savedRequired;
  uint8_t savedInSolve;
  uint8_t savedIdle;
  bool idleTaken = false;

  explicit TSolveGuard(TChessProblem* p)
      : problem(p),
        savedRequired(p->m_nRequiredHeuristics),
        savedInSolve(LoadByte(p->m_bSolvingInProgress)),
        savedIdle(LoadByte(p->m_SolveControlState.m_bSearchIdle)) {}
  void MarkBusy() {
    idleTaken = true;
    StoreByte(problem->m_SolveControlState.m_bSearchIdle, 0);
  }
  ~TSolveGuard() {
    // The mirrored problem is put back exactly once: the mark is cleared with the restore.
    if (problem->m_bMirrored) {
      try {
        MirrorProblemFiles(problem);
      } catch (...) {
      }
    }
    ForgetTablebaseWaits(problem);
    problem->m_nRequiredHeuristics = savedRequired;
    StoreByte(problem->m_bSolvingInProgress, savedInSolve);
    if (idleTaken) StoreByte(problem->m_SolveControlState.m_bSearchIdle, savedIdle);
  }
};

}  // namespace

int32_t LastSolvePassCode() { return t_nLastPassCode; }

void SetVerdictSink(TVerdictSink sink) { g_pfnVerdictSink.store(sink); }

void SetRegressionLogPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_RegressionLogLock);
  g_strRegressionLogPath = path;
}

std::string RegressionLogPath() {
  std::lock_guard<std::mutex> lock(g_RegressionLogLock);
  return g_strRegressionLogPath;
}

uint32_t TempRegisterBucketCount(uint16_t plies, bool searchingProblemFile, uint64_t registerLimitMb) {
  if (plies < 15 || searchingProblemFile) return 0x4000;
  if (plies < 23 || registerLimitMb <= 8192) return 0x80000;
  return 0x400000;
}

std::string SolvingModeText(uint8_t solvingMode, uint32_t threads, uint32_t levels) {
  char text[64];
  const char* mode = (solvingMode & SolveAll) ? "AllSolutions," : "SnglSolution,";
  if (levels > 1)
    std::snprintf(text, sizeof text, "%s%2u^%uthrd(s)", mode, threads, levels);
  else
    std::snprintf(text, sizeof text, "%s%2uthrd(s)", mode, threads);
  return text;
}

std::string PrintNumberedMoves(const std::vector<TMove>& moves, bool onePerLine) {
  std::string text = onePerLine ? "\n" : "";
  for (size_t i = 0; i < moves.size(); ++i) {
    text += std::to_string(i + 1) + ". " + PrintMoveText(moves[i], nullptr);
    if (onePerLine) text += "\n";
  }
  return text;
}

std::string VerdictLine(TChessProblem* problem, const std::vector<TMove>& result, uint64_t elapsedMs, bool testMode,
                        bool mirrored, bool stopped) {
  const std::string mode = "[" + SolvingModeText(problem->m_nSolveMode, problem->m_nPositionThreads, problem->m_nLevels) + "]";
  const std::string number = std::to_string(problem->m_nId);
  const std::string tag = " M" + std::to_string(testMode && mirrored ? 1 : 0);
  const std::string ms = std::to_string(elapsedMs);
  if (problem->m_nOptions & OPT_ExpectedSortWhiteMoves) {
    const std::string failure = problem->CheckExpectedSortWhiteMoves();
    if (!failure.empty()) return mode + " Test #" + number + tag + " failed: " + failure + "\n";
  }
  if (problem->m_nOptions & OPT_ExpectedSortWhiteMovesOnly)
    return mode + " Test #" + number + tag + " ok (" + ms + " msec) - ExpectedSortWhiteMovesOnly.\n";
  const TVariant* main = MainVariant(problem);
  const bool answer = (problem->m_nOptions & OPT_Answer) != 0;
  if (answer || main) {
    bool correct;
    if (answer)
      correct = SameMoveSet(result, problem->m_Answer.m_vecMoves);
    else
      correct = main->m_Moves.empty() || (result.size() == 1 && SameMove(result[0], main->m_Moves[0].m_Move));
    if (correct) return mode + " Test #" + number + tag + " ok (" + ms + " msec).\n";
    std::vector<TMove> expected = problem->m_Answer.m_vecMoves;
    if (!answer && !main->m_Moves.empty()) expected = {main->m_Moves[0].m_Move};
    return mode + " Test #" + number + tag + " failed:\n\tfound:\n" + PrintNumberedMoves(result) + "\tshould be:\n" +
           PrintNumberedMoves(expected);
  }
  std::string keys;
  const TChessboard* start = problem->GetStartPosition();
  for (const TMove& m : result) {
    if (!keys.empty()) keys += ", ";
    const PieceCode piece = m.from < 64 ? start->m_aBoard[m.from] : PieceCode(0);
    const bool capture = m.to < 64 && (IsBlackPiece(start->m_aBoard[m.to]) ||
                                       (KindOf(piece) == KindPawn && FileOf(m.from) != FileOf(m.to)));
    char buffer[16] = {};
    keys += FormatMove(m, buffer, piece, capture);
  }
  // A stopped run proves nothing: it never reads as "no solution".
  if (keys.empty()) keys = stopped ? "Stopped" : "No solution";
  return mode + " Prob.#" + number + tag + " " + keys + " (" + ms + " msec).\n";
}

void MirrorProblemFiles(TChessProblem* problem) {
  // A problem on the shared scratch board would get its stored board back at the next look.
  problem->MaterialisePosition();
  TChessboard* start = problem->GetStartPosition();
  for (int rank = 0; rank < 8; ++rank)
    for (int file = 0; file < 4; ++file)
      std::swap(start->m_aBoard[SquareOf(file, rank)], start->m_aBoard[SquareOf(7 - file, rank)]);
  auto mirror = [](uint8_t square) { return square < 64 ? uint8_t(SquareOf(7 - FileOf(square), RankOf(square))) : square; };
  for (TMove& m : problem->m_Answer.m_vecMoves) {
    m.from = mirror(m.from);
    m.to = mirror(m.to);
  }
  // The variants follow (their move texts are not rewritten: the problem is mirrored only
  // while it is solved).
  for (auto& [name, variant] : problem->m_Variants)
    for (TVariantMove& m : variant.m_Moves) {
      m.m_Move.from = mirror(m.m_Move.from);
      m.m_Move.to = mirror(m.m_Move.to);
    }
  problem->m_bMirrored = problem->m_bMirrored ? 0 : 1;
  std::memset(start->m_aTracked, 255, sizeof start->m_aTracked);
  SetUpStartPosition(start, problem->m_shPlies, true);
}

std::vector<TMove> SolveProblemSession(TChessProblem* problem, void* window, uint64_t* elapsedMs, bool useRecord,
                                       TSolvedRunInfo* info, std::atomic<int64_t>* excludedMs,
                                       uint32_t requiredHeuristics, bool testMode, TTestPendingCallback testPending) {
  if (!problem) throw ChessException("No problem to solve");
  TSolveGuard guard(problem);
  t_nLastPassCode = -1;
  const bool windowMode = window != nullptr;
  TSolveControlState& control = problem->m_SolveControlState;

  // Start of the solve. Blocked positions of more than five units get their custom
  // register keys from the search's rule.
  InstallCustomRegisterKeyRuleOfSearch();
  problem->m_nRequiredHeuristics = requiredHeuristics;
  StoreByte(problem->m_bSolvingInProgress, 1);
  problem->m_shSolutionDetailsMoves = g_shSolutionDetailsMoves;
  StoreByte(control.m_bUserStop, 0);
  problem->m_bThreadProposalMade = 0;
  problem->m_nRootMovesDone.store(0);
  problem->m_fProgressPercent.store(0.0f);
  problem->m_tSearchStart = platform::TickCountMs();
  MoveAutoSaveToBackup(true);
  problem->ClearSearchedPositions();
  problem->m_TempRegister.ResizeBuckets(
      TempRegisterBucketCount(problem->m_shPlies, g_bSearchingProblemFile.load(), g_nTempRegMemoryLimitMB), true);
  problem->m_TempRegister.ComputeMemoryLimits();

  std::vector<TMove> finalResult;
  const bool mirroredAtStart = problem->m_bMirrored != 0;
  if (!testMode && (problem->m_nOptions & OPT_MirrorOnly)) return finalResult;

  // The pass block.
  TFoundMoveSlotHolder slotHolder;
  if (problem->m_nSolveMode & SolveAll) {
    if (!slotHolder.Acquire(&problem->m_pFoundMoveSlot) && windowMode)
      platform::Ui().ShowMessage("Too many problems being solved at the same time.",
                                 SelectLanguageText("Ostrze\xC5\xBC""enie", "Warning", "\xD0\xA3\xD0\xB2\xD0\xB0\xD0\xB3\xD0\xB0"),
                                 platform::MessageKind::Info);
  }
  const TSolvingRunSettings* pinned = problem->m_pRunSettings;
  problem->m_bQuickModeOff = (!g_bQuickMode || (problem->m_nOptions & OPT_SafeMode) || (pinned && pinned->m_nQuickModeOff > 0)) ? 1 : 0;
  StoreByte(control.m_bUserStop, 0);
  problem->m_bThreadProposalMade = 0;

  const auto runStart = std::chrono::steady_clock::now();
  auto since = runStart;
  uint64_t tablebaseMs = 0;
  TMoveVector result;
  result.m_bUnique = true;
  int32_t code = 0;
  uint8_t newCount = 0;
  bool resetPending = false;
  bool fromRecord = false;
  TChessboard* start = nullptr;
  for (;;) {
    // Preparation.
    if (!windowMode || resetPending || testMode) problem->ResetForSolving(newCount);
    resetPending = false;
    guard.MarkBusy();
    start = problem->GetStartPosition();
    if (!start->m_pWorkArea) throw ChessException("The start position has no work area");
    start->m_pWorkArea->m_pRootPosition = start;
    SetUpStartPosition(start, problem->m_shPlies, true);
    if (problem->m_shPlies > 14 && CountUnits(start) <= 7) {
      const auto t0 = std::chrono::steady_clock::now();
      if (BeginStartPositionTablebaseQuery(problem, start)) WaitForTablebaseQueries(problem, 1500);
      tablebaseMs += uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
    }
    result.m_vecMoves.clear();
    if (!testMode && problem->m_nId != HiddenProblemNumber && !problem->CheckMaterialWarning(window)) return finalResult;
    if (useRecord && info) *info = TSolvedRunInfo{};
    if (useRecord) {
      TChessboardRegister<bool>& record = problem->m_TempRegister;
      const uint16_t rootPlies = start->m_shPliesAtRoot;
      const TSolvedRecordHeader h = SolvedRecordHeaderOf(record);
      if (SolvedDataMatches(record, rootPlies)) {
        if (info) *info = TSolvedRunInfo{h.m_nAllDate, h.m_nAllTime, int32_t(h.m_nAllVersion), int32_t(h.m_nAllMs)};
        result.m_vecMoves = SolvedRecordMoves(record);
        fromRecord = true;
      } else if (SecondSolvedDataMatches(record, rootPlies)) {
        if (info) *info = TSolvedRunInfo{h.m_nSingleDate, h.m_nSingleTime, int32_t(h.m_nSingleVersion), int32_t(h.m_nSingleMs)};
        if (h.m_bKeyPresent) result.m_vecMoves = {TMove{h.m_aKey[0], h.m_aKey[1], h.m_aKey[2], 0}};
        fromRecord = true;
      }
      if (fromRecord) {
        code = result.m_vecMoves.empty() ? PassesNoKey : PassesKeyFound;
        break;
      }
    }
    bool negotiation = problem->m_nThreadsOption == -1 && problem->m_nHybridBruteForcePhase <= 1 && !problem->m_bBruteForceOn;

    // The pass, repeated once when a thread proposal is refused.
    {
      TSolveProgressThread progress(problem, windowMode);
      code = RunSolvingPass(start, problem->m_shPlies, &result, negotiation, g_bClearRegisterOnStartSolving != 0);
    }
    if (code >= 0 || (control.State() == ControlStopRequested && control.Target() == -1)) break;

    // A thread-count proposal.
    const int proposed = -code;
    const std::string question =
        std::string(SelectLanguageText("Silnik chce wymusi\xC4\x87 inn\xC4\x85 liczb\xC4\x99 w\xC4\x85tk\xC3\xB3w (",
                                       "Engine wants to force a different number of threads (",
                                       "\xD0\x94\xD0\xB2\xD0\xB8\xD0\xB3\xD1\x83\xD0\xBD \xD1\x85\xD0\xBE\xD1\x87\xD0\xB5 \xD1\x84\xD0\xBE\xD1\x80\xD1\x81\xD1\x83\xD0\xB2\xD0\xB0\xD1\x82\xD0\xB8 \xD1\x80\xD1\x96\xD0\xB7\xD0\xBD\xD1\x83 \xD0\xBA\xD1\x96\xD0\xBB\xD1\x8C\xD0\xBA\xD1\x96\xD1\x81\xD1\x82\xD1\x8C \xD0\xBF\xD0\xBE\xD1\x82\xD0\xBE\xD0\xBA\xD1\x96\xD0\xB2 (")) +
        std::to_string(proposed) +
        SelectLanguageText("). Czy akceptujesz?", "). Do you accept it?", "). \xD0\x92\xD0\xB8 \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB9\xD0\xBC\xD0\xB0\xD1\x94\xD1\x82\xD0\xB5? ");
    const auto asked = std::chrono::steady_clock::now();
    bool accepted = true;
    if (windowMode && !testMode) {
      if (problem->m_bBruteForceOn)
        accepted = false;
      else
        accepted = platform::Ui().Ask(question, SelectLanguageText("Pytanie", "Question", "\xD0\x9F\xD0\xB8\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8F"),
                                      false, platform::Answer::No) == platform::Answer::Yes;
    }
    if (excludedMs)
      *excludedMs += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
    if (accepted) {
      newCount = uint8_t(proposed);
      resetPending = true;
      if (excludedMs) *excludedMs = 0;
      continue;
    }
    // Refused: the pass once more without negotiation, the clock restarted.
    since = std::chrono::steady_clock::now();
    if (excludedMs) *excludedMs = 0;
    result.m_vecMoves.clear();
    {
      TSolveProgressThread progress(problem, windowMode);
      code = RunSolvingPass(start, problem->m_shPlies, &result, false, g_bClearRegisterOnStartSolving != 0);
    }
    break;
  }

  // The result step.
  int64_t elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count();
  elapsed = (elapsed + 500) / 1000;
  if (excludedMs) elapsed -= excludedMs->load();
  elapsed -= int64_t(tablebaseMs);
  if (elapsed < 0) elapsed = 0;
  {
    std::lock_guard<platform::CriticalSection> lock(problem->m_cs);
    problem->m_Solutions = result.m_vecMoves;
  }
  t_nLastPassCode = code;
  // A code that is no verdict (the pass found its heuristics lacking a required bit, or it
  // refused or only prepared) proves nothing: no time, no verdict, no result.
  if (code != 0 && code != 1) return finalResult;
  // The solved-problem record: a run that was not stopped (or a threaded single-solution run
  // that found its key) of a long enough stipulation.
  const bool stopRequested = control.State() == ControlStopRequested;
  const bool single = (problem->m_nSolveMode & SolveAll) == 0;
  if (!fromRecord && start->m_shPliesAtRoot > 12 &&
      (!stopRequested || (problem->m_nThreads > 1 && !result.m_vecMoves.empty() && single))) {
    const bool passTwo = start->m_pWorkArea && start->m_pWorkArea->m_bPassTwoAllowed;
    if (single && (passTwo || !result.m_vecMoves.empty()))
      RecordSingleSolution(problem->m_TempRegister, result.m_vecMoves.empty() ? nullptr : &result.m_vecMoves[0],
                           start->m_shPliesAtRoot, uint32_t(elapsed));
    else if (!single && passTwo)
      RecordAllSolutions(problem->m_TempRegister, result.m_vecMoves, start->m_shPliesAtRoot, uint32_t(elapsed));
  }
  if (elapsedMs) *elapsedMs = uint64_t(elapsed);
  if ((windowMode && !testMode) || problem->m_nHybridBruteForcePhase == 1) {
    MoveAutoSaveToBackup(true);
    return result.m_vecMoves;
  }

  // The verdict of a test or console run.
  finalResult = result.m_vecMoves;
  const std::string line = VerdictLine(problem, finalResult, uint64_t(elapsed), testMode, mirroredAtStart, stopRequested);
  TVerdictSink sink = g_pfnVerdictSink.load();
  if (!sink) sink = &DefaultVerdictSink;
  if (!testMode)
    sink(line, false);
  else if ((!testPending || testPending(problem->m_nId)) && !g_bBulkPasteRunning.load())
    sink(line, true);
  if (!windowMode) problem->m_TempRegister.Clear(0, true);
  MoveAutoSaveToBackup(true);
  return finalResult;
}
