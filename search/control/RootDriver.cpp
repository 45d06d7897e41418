#include "search/control/RootDriver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <tuple>
#include <vector>

#include "board/ChessException.h"
#include "board/Evasions.h"
#include "board/KingZone.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "platform/Platform.h"
#include "platform/StackThread.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/PositionTests.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/nodes/MateSearchCore.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/SearchGlobals.h"
#include "search/SolvingPasses.h"
#include "search/WhiteMoveSteps.h"
#include "problems/WorkArea.h"
#include "search/control/ControlSettings.h"
#include "search/control/RootWorker.h"

namespace {

std::atomic<uint64_t> g_nLogicalProcessors{0};
std::atomic<uint64_t> g_nPhysicalCores{0};

// How a member of the driver family differs.
struct TDriverKind {
  bool interactive;
  bool log;
};

// The worker threads of one run: started, ended flags for the waits, and the records.
// Whatever way the driver leaves, the destructor stops every worker still running, joins
// every thread and frees every record.
class TWorkerThreads {
 public:
  TWorkerThreads(TChessProblem* problem, size_t count)
      : m_pProblem(problem), m_aThreads(count), m_aEnded(count, 0), m_apRecords(count) {}
  ~TWorkerThreads() {
    if (!AllEnded()) m_pProblem->m_SolveControlState.RequestStopAll();
    JoinAll();
    for (TRootWorkerRecord* r : m_apRecords) delete r;
  }

  size_t Size() const { return m_aThreads.size(); }
  TRootWorkerRecord*& Record(size_t i) { return m_apRecords[i]; }

  bool Start(size_t i, size_t stackBytes, int priority) {
    TRootWorkerRecord* record = m_apRecords[i];
    m_aThreads[i].SetPriority(priority);
    const bool started = m_aThreads[i].Start(stackBytes, [this, i, record] {
      RootWorkerThreadProc(record);
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_aEnded[i] = 1;
        ++m_nEnded;
      }
      m_Wake.notify_all();
    });
    if (started) ++m_nStarted;
    return started;
  }

  // Waits up to timeoutMs (negative: no limit) until a worker ends that was not yet seen;
  // returns its index, or -1 on a time-out.
  int WaitAny(int64_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    auto unseen = [this] {
      for (size_t i = 0; i < m_aEnded.size(); ++i)
        if (m_aEnded[i] == 1) return true;
      return false;
    };
    if (timeoutMs < 0)
      m_Wake.wait(lock, unseen);
    else if (!m_Wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), unseen))
      return -1;
    for (size_t i = 0; i < m_aEnded.size(); ++i)
      if (m_aEnded[i] == 1) {
        m_aEnded[i] = 2;
        return static_cast<int>(i);
      }
    return -1;
  }
  // Waits up to timeoutMs until every started worker ended; true when they did.
  bool WaitAll(int64_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_nEnded == m_nStarted; });
  }
  bool AllEnded() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nEnded == m_nStarted;
  }
  size_t Started() const { return m_nStarted; }
  void JoinAll() {
    for (platform::StackThread& t : m_aThreads) t.Join();
  }

 private:
  TChessProblem* m_pProblem;
  std::vector<platform::StackThread> m_aThreads;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::vector<uint8_t> m_aEnded;  // 0 running, 1 ended, 2 ended and seen by WaitAny
  size_t m_nStarted = 0;
  size_t m_nEnded = 0;
  std::vector<TRootWorkerRecord*> m_apRecords;
};

class TRootDriver {
 public:
  TRootDriver(TMultithreadedRootChessboard* root, TMoveVector* solutions, TDriverKind kind)
      : Root(root), P(root), W(root->m_pWorkArea), Pr(root->m_pProblem), m_pSolutions(solutions), m_Kind(kind) {}

  int32_t Run(int32_t plies, uint8_t mayProposeThreads, uint8_t* timedOut);

 private:
  bool SingleSolutionMode() const { return (Pr->m_nSolveMode & SolveAll) == 0; }
  bool StopRulesMet() const {
    if (!m_pSolutions) return false;
    const size_t n = m_pSolutions->m_vecMoves.size();
    const uint32_t o = Pr->m_nOptions;
    return ((o & OPT_StopOnDual) && n >= 2) || ((o & OPT_StopOn3Sol) && n >= 3) || ((o & OPT_StopOn4Sol) && n >= 4);
  }
  void Report(const TMove& move, bool withText, bool withDescription) const;
  int32_t ThreadProposal(uint8_t mayProposeThreads);
  // Runs the workers; the result byte.
  int32_t RunWorkers(uint8_t* timedOut);
  bool TimeLimitPassed() const;
  void Progress() const;

  TMultithreadedRootChessboard* Root;
  TChessboard* P;
  TSolverWorkArea* W;
  TChessProblem* Pr;
  TMoveVector* m_pSolutions;
  TDriverKind m_Kind;
  TMove m_aMoves[MaxMoves];
  int m_nCount = 0;
  uint64_t m_tStart = 0;
  bool m_bTimeLimit = false;
};

void TRootDriver::Report(const TMove& move, bool withText, bool withDescription) const {
  if (!Pr->m_pfnMoveReport) return;
  char text[16] = {};
  if (withText) FormatMove(move, text, P->m_aBoard[move.from], P->m_aBoard[move.to] != Empty);
  uint32_t value = 0;
  std::memcpy(&value, &move, sizeof value);
  Pr->m_pfnMoveReport(value, withText ? text : nullptr, Pr->m_nId,
                      withDescription ? Pr->m_wsDescription.c_str() : nullptr);
}

bool TRootDriver::TimeLimitPassed() const {
  if (!m_bTimeLimit) return false;
  const uint64_t limitMs = static_cast<uint64_t>(g_nSolveTimeLimit.load()) * 1000 + g_nSolveTimeExcludedMs.load();
  return platform::TickCountMs() - m_tStart > limitMs;
}

void TRootDriver::Progress() const {
  if (TEngineProgressCallback progress = g_pfnEngineProgress.load()) progress(Root, nullptr);
}

int32_t TRootDriver::ThreadProposal(uint8_t mayProposeThreads) {
  const int T = std::max<int>(Root->m_shThreadCount, 1);
  const int C = m_nCount;
  const uint8_t m = CountFlaggedScoredMoves(P, static_cast<uint8_t>(m_nCount), m_aMoves);
  int n = T;
  if (!IsBruteForceRun(Pr) && Pr->m_nHybridBruteForcePhase <= 1) {
    const int L = CountPromisingFirstMoves(P, static_cast<uint8_t>(m_nCount), m_aMoves);
    n = L > m ? m + 2 * (L - m) / 3 : m;
  }
  if (P->m_shPliesLeft <= 13 || !mayProposeThreads || W->m_bNoThreadProposal || Pr->m_bThreadProposalMade) return 0;
  const int cores = static_cast<int>(GetPhysicalCoreCount(false, true));
  if (T < C && C <= 2 * T && 2 * cores > T) {
    Pr->m_bThreadProposalMade = 1;
    int pieces = 0;
    for (int i = 0; i < 10; ++i)
      if (i != CntWhitePawns && i != CntBlackPawns) pieces += P->m_aCounts[i];
    const int x = (pieces > 0 || CountMobileWhitePawns(P) > 1) ? 2 * T : 3 * T / 2;
    return -std::min({x, C, 2 * cores, 127});
  }
  if (n > T) {
    Pr->m_bThreadProposalMade = 1;
    TSquareSet units;
    int f = 0;
    if (ListMobileBlackUnits(P, &units) == 1) {
      const PieceCode unit = P->m_aBoard[units.m_aSquares[0]];
      if ((unit == BR || unit == BQ) && !HasBlackKingFlightSquare(P, P->BlackKingSquare() % 8, P->BlackKingSquare() / 8))
        f = 1;
    }
    return -std::min({std::min((f + 2) * T, 255), n, 127});
  }
  if (n == 0 && C > 8 * T) {
    Pr->m_bThreadProposalMade = 1;
    return -(T + T / 2);
  }
  return 0;
}

int32_t TRootDriver::Run(int32_t plies, uint8_t mayProposeThreads, uint8_t* timedOut) {
  // The run's state and the register.
  {
    TControlStateLock lock(&Pr->m_SolveControlState);
    Pr->m_SolveControlState.m_nControlState.store(ControlRunning);
    Pr->m_SolveControlState.m_shControlTarget.store(-1);
  }
  P->m_shPliesLeft = static_cast<uint16_t>(plies);
  if (P->IsRoot()) {
    if (!IsAuxiliaryMateRunning(Pr)) W->ResetSearchState(true);
    W->m_pRootPosition = P;
    if (Pr->m_nOptions & OPT_DontRelaxHeuristics) W->m_bRelaxationAllowed = 0;
    if (Pr->m_nOptions & OPT_DontRunPassTwo) W->m_bPassTwoAllowed = 0;
  }
  bool cleared = false;
  const TSolvingRunSettings* settings = Pr->m_pRunSettings;
  if (g_bClearRegisterOnStartSolving && Pr->m_wsPinnedRegisterPath.empty() &&
      (!settings || settings->m_nClearRegister != 0)) {
    Pr->m_TempRegister.Clear(0, false);
    cleared = true;
  }
  ResizeRegister(Pr);
  Pr->m_Solutions.clear();
  Pr->TransferRememberedPositionsToRegister(P);
  W->m_nRelaxationMarker = 0;
  W->m_pRootPosition = P;
  W->m_shWorkerNumber = 0;
  W->m_nRootThreadCount = 1;
  Pr->m_nRootMovesDone.store(0);
  m_tStart = platform::TickCountMs();
  m_bTimeLimit = g_nSolveTimeLimit.load() != -1;
  SetGlobalRegisterProbeSwitch(P);

  // The root moves.
  if (P->m_nWhiteCheck != NoSquare) {
    m_nCount = GenerateWhiteEvasions(P, m_aMoves);
  } else {
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(P->m_aBoard[s])) continue;
      TMove pieceMoves[64];
      const uint8_t c = GenerateWhitePieceMoves(P, static_cast<uint8_t>(s), pieceMoves);
      for (int k = 0; k < c && m_nCount < MaxMoves; ++k) m_aMoves[m_nCount++] = pieceMoves[k];
    }
  }
  P->m_nPass = 1;
  int32_t known = 0;
  if (plies > 3) {
    if (plies >= 6) {
      uint8_t k = 0;
      m_nCount = PrepareSolvingPass(P, static_cast<uint8_t>(m_nCount), m_aMoves, &k);
      known = k;
    } else {
      m_nCount = ScoreAndSortWhiteMoves(P, static_cast<uint8_t>(m_nCount), m_aMoves);
    }
    int32_t relaxations[2] = {0, 0};
    CountPossibleRelaxations(P, relaxations, 0);
    Pr->m_shExpectedPasses = static_cast<uint16_t>(std::max(
        1, relaxations[0] - relaxations[1] + (W->m_bPassTwoAllowed ? 1 : 0) + (P->m_nHeur ? 1 : 0)));
  }
  if (P->m_nHeur == 0 && !mayProposeThreads) P->m_nPass = 2;
  known = std::clamp<int32_t>(known, 0, m_nCount);
  int32_t result = 0;

  // Key moves of the root preparation.
  if (known > 0 && m_pSolutions) {
    for (int k = 0; k < known; ++k) PushMoveIfNew(m_pSolutions, m_aMoves[k]);
    if (SingleSolutionMode() || StopRulesMet()) return 1;
    for (const TMove& m : m_pSolutions->m_vecMoves) {
      Pr->AddFoundSolution(m);
      Report(m, true, false);
    }
    m_nCount = RemoveListedMoves(static_cast<uint8_t>(m_nCount), m_aMoves, m_pSolutions);
    result = 1;
  }
  if ((P->m_nHeur & Pr->m_nRequiredHeuristics) != Pr->m_nRequiredHeuristics) return PassesMissingHeuristics;
  if (const int32_t proposal = ThreadProposal(mayProposeThreads)) return proposal;

  Pr->m_tSearchStart = platform::TickCountMs();
  Pr->m_nSolveStartTick = Pr->m_nPassStartTick = Pr->m_tSearchStart;
  if ((P->m_nHeur & SH_FINDFORCEDMATE) && W->m_bFfmPreliminary) {
    W->m_nSavedHeur = P->m_nHeur;
    RelaxEdgeHeuristicsForPreliminaryFFM(P);
  }

  // The list published; the separated-bishop case runs single-threaded on the lifted root.
  W->m_aPlyMoveCount[P->m_shPliesLeft] = static_cast<uint8_t>(m_nCount);
  W->m_apPlyMoveList[P->m_shPliesLeft] = m_aMoves;
  {
    const TChessboard copy = *P;
    if (LiftSeparatedBlackBishop(P)) {
      const int32_t lifted = RunSolvingPasses(P, plies, m_pSolutions, 0, 0, 1, 0, 1, 1);
      *P = copy;
      if (lifted == PassesKeyFound && m_pSolutions && !m_pSolutions->m_vecMoves.empty()) {
        result = 1;
        if (SingleSolutionMode()) return 1;
        const TMove last = m_pSolutions->m_vecMoves.back();
        Report(last, true, true);
        Pr->AddFoundSolution(last);
        if (StopRulesMet()) return 1;
        m_nCount = RemoveListedMoves(static_cast<uint8_t>(m_nCount), m_aMoves, m_pSolutions);
      }
      W->m_aPlyMoveCount[P->m_shPliesLeft] = static_cast<uint8_t>(m_nCount);
      W->m_apPlyMoveList[P->m_shPliesLeft] = m_aMoves;
    }
  }

  // Key moves whose every reply the registers already know as mated.
  auto recordKey = [&](const TMove& key, bool withDescription) -> bool {
    result = 1;
    if (!m_pSolutions) return false;
    if (!m_pSolutions->m_bUnique || !ContainsMove(m_pSolutions, key.from, key.to, key.flags))
      m_pSolutions->m_vecMoves.push_back(key);
    if (SingleSolutionMode()) return true;
    if (Pr->m_bStopRelaxOnFirstSolution) Pr->m_bFirstSolutionFound = 1;
    Report(key, true, withDescription);
    Pr->AddFoundSolution(key);
    return StopRulesMet();
  };
  if (!cleared || IsAuxiliaryMateRunning(Pr)) {
    for (int i = 0; i < m_nCount;) {
      TChessboard* child = CopyToChildSlot(P);
      const TMove move = m_aMoves[i];
      if (MakeWhiteMove(child, move) && IsMateInTwoWithGlobalRegister(child, 0) > 0) {
        if (recordKey(move, true)) return 1;
        const int before = m_nCount;
        m_nCount = RemoveListedMoves(static_cast<uint8_t>(m_nCount), m_aMoves, m_pSolutions);
        if (m_nCount < before) continue;  // the entry now at i is tested next
      }
      ++i;
    }
  }
  if (plies > 20) {
    TMove patternMove{};
    W->m_FoundMatingMove = TMove{0, 0, 0, 0};
    if (TryQueenPinnedRookPattern(P, &patternMove)) {
      const TMove key = W->m_FoundMatingMove.from != W->m_FoundMatingMove.to ? W->m_FoundMatingMove : patternMove;
      if (recordKey(key, true)) return 1;
      m_nCount = RemoveListedMoves(static_cast<uint8_t>(m_nCount), m_aMoves, m_pSolutions);
    }
  }
  W->m_aPlyMoveCount[P->m_shPliesLeft] = static_cast<uint8_t>(m_nCount);
  Pr->m_fProgressPercent.exchange(0.0f);
  Pr->m_shFirstMoveCount = static_cast<uint16_t>(m_nCount);
  P->m_shFlags2 |= 0x10;
  Progress();
  W->m_tLastProgress = platform::TickCountMs();

  if (m_nCount == 0 || Pr->m_SolveControlState.State() >= ControlStopRequested) return result;
  const int32_t workers = RunWorkers(timedOut);
  return std::max(result, workers);
}

int32_t TRootDriver::RunWorkers(uint8_t* timedOut) {
  int threads = std::clamp<int>(Root->m_shThreadCount, 1, MaxRootWorkers);
  if (threads <= 1) Pr->m_nLevels = 1;
  Root->m_vRootMoves.m_vecMoves.assign(m_aMoves, m_aMoves + m_nCount);
  Root->m_aMoveResult.assign(m_nCount, RootMoveOpen);
  Root->m_aWorkersOnMove.assign(m_nCount, 0);
  Root->m_aTimesTaken.assign(m_nCount, 0);
  Root->m_bPassTwoReached.store(P->m_nPass == 2);
  Root->m_bLastFirstMoveHandedOut.store(0);
  Root->m_nLastFirstMoveState.store(0);
  Pr->m_nFinishedWorkers = 0;

  std::unique_ptr<TWorkerThreads> pool;
  try {
    pool = std::make_unique<TWorkerThreads>(Pr, static_cast<size_t>(threads));
    Root->m_vWorkers.assign(threads, nullptr);
  } catch (const std::bad_alloc&) {
    throw ChessException("Out of memory.");
  }
  const size_t stackBytes = std::max<size_t>(size_t{P->m_shPliesAtRoot} * 2048, 1048576);
  for (int i = 0; i < threads; ++i) {
    TRootWorkerRecord* record = nullptr;
    for (int attempt = 0; !record; ++attempt) {
      try {
        record = new TRootWorkerRecord(P);
      } catch (const std::bad_alloc&) {
        g_nAllocationFailures.fetch_add(1);
        if (attempt >= 100) throw ChessException("Out of memory.");
        platform::YieldThread();
      }
    }
    pool->Record(i) = record;
    Root->m_vWorkers[i] = record;
    record->m_pRoot = Root;
    record->m_nWorkerIndex = i;
    TSolverWorkArea* wa = record->m_pPosition->m_pWorkArea;
    wa->m_shWorkerNumber = static_cast<int16_t>(i);
    wa->m_nRootThreadCount = static_cast<uint8_t>(threads);
    wa->m_aPlyMoveCount[P->m_shPliesLeft] = static_cast<uint8_t>(m_nCount);
    wa->m_apPlyMoveList[P->m_shPliesLeft] = m_aMoves;
    record->m_pPosition->m_pProblem = Pr;
  }
  // Thread starts are retried a while; the workers that did start share every first move,
  // and with none started the driver runs the first worker itself.
  for (int i = 0; i < threads; ++i) {
    bool started = false;
    for (int attempt = 0; attempt < 20 && !started; ++attempt) {
      started = pool->Start(i, stackBytes, Pr->m_nThreadPriority);
      if (!started) platform::SleepMs(attempt < 5 ? 0 : 10);
    }
  }
  if (pool->Started() == 0) {
    RootWorkerThreadProc(pool->Record(0));
  }

  int32_t result = 0;
  const bool single = SingleSolutionMode();
  const int64_t waitMs = (m_Kind.interactive && single && !m_bTimeLimit) ? -1 : 1000;
  auto timeOut = [&]() -> bool {
    if (!TimeLimitPassed()) return false;
    const TSolveControlState& control = Pr->m_SolveControlState;
    if (control.State() == ControlPaused && control.Target() == -1) return false;
    if (timedOut) *timedOut = 1;
    return true;
  };
  if (single) {
    size_t ended = 0;
    while (ended < pool->Started()) {
      const int i = pool->WaitAny(waitMs);
      if (i < 0) {
        if (!m_Kind.interactive || m_bTimeLimit) Progress();
        if (timeOut()) break;
        continue;
      }
      ++ended;
      if (pool->Record(i)->m_nResult == 1) break;
    }
    Pr->m_SolveControlState.RequestStopAll();
    pool->JoinAll();
    for (size_t i = 0; i < pool->Size(); ++i) {
      TRootWorkerRecord* r = pool->Record(i);
      if (r->m_nResult == 1 && !r->m_vFoundMoves.m_vecMoves.empty()) {
        const TMove& key = r->m_vFoundMoves.m_vecMoves.front();
        if (m_pSolutions && !ContainsMove(m_pSolutions, key.from, key.to, key.flags))
          m_pSolutions->m_vecMoves.push_back(key);
        result = 1;
        break;
      }
    }
  } else {
    while (!pool->WaitAll(1000)) {
      if (!m_Kind.interactive || m_bTimeLimit) Progress();
      if (timeOut() || Root->AllMovesDecided()) break;
    }
    if (!pool->AllEnded()) Pr->m_SolveControlState.RequestStopAll();
    pool->JoinAll();
    auto less = [](const TMove& a, const TMove& b) {
      return std::make_tuple(a.from, a.to, a.flags & PromotionMask) < std::make_tuple(b.from, b.to, b.flags & PromotionMask);
    };
    std::set<TMove, decltype(less)> collected(less);
    for (size_t i = 0; i < pool->Size(); ++i) {
      for (const TMove& key : pool->Record(i)->m_vFoundMoves.m_vecMoves) {
        result = 1;
        if (!collected.insert(key).second) continue;
        if (m_pSolutions && !ContainsMove(m_pSolutions, key.from, key.to, key.flags))
          m_pSolutions->m_vecMoves.push_back(key);
      }
    }
  }
  for (size_t i = 0; i < pool->Size(); ++i) {
    TRootWorkerRecord* r = pool->Record(i);
    if (r && r->m_pPosition->m_pWorkArea) r->m_pPosition->m_pWorkArea->SetOwnLogFile(nullptr, -1);
  }
  Root->m_vWorkers.clear();
  pool.reset();
  if (Pr->m_pfnMoveReport && m_nCount > 0) {
    uint32_t value = 0;
    std::memcpy(&value, &m_aMoves[0], sizeof value);
    Pr->m_pfnMoveReport(value, nullptr, Pr->m_nId, nullptr);
  }
  return result;
}

int32_t SolveWith(TMultithreadedRootChessboard* root, int32_t plies, TMoveVector* solutions, uint8_t mayPropose,
                  uint8_t* timedOut, TDriverKind kind) {
  if (!root || !root->m_pWorkArea || !root->m_pWorkArea->m_pBoardStack || !root->m_pProblem)
    throw ChessException("The position to solve has no work area or no problem");
  if (plies < 1 || plies >= BoardStackSize || plies % 2 == 0)
    throw ChessException("Invalid number of plies to solve: " + std::to_string(plies));
  if (timedOut) *timedOut = 0;
  g_nRunningSearchThreads.fetch_add(1);
  struct TLower {
    ~TLower() { g_nRunningSearchThreads.fetch_sub(1); }
  } lower;
  TRootDriver driver(root, solutions, kind);
  return driver.Run(plies, mayPropose, timedOut);
}

}  // namespace

int32_t SolveRootPosition(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                          uint8_t bMayProposeThreads, uint8_t* pTimedOut) {
  return SolveWith(root, nPlies, pSolutions, bMayProposeThreads, pTimedOut, {false, false});
}
int32_t SolveRootPositionInteractive(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                                     uint8_t bMayProposeThreads, uint8_t* pTimedOut) {
  return SolveWith(root, nPlies, pSolutions, bMayProposeThreads, pTimedOut, {true, false});
}
int32_t SolveRootPositionLog(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                             uint8_t bMayProposeThreads, uint8_t* pTimedOut) {
  return SolveWith(root, nPlies, pSolutions, bMayProposeThreads, pTimedOut, {false, true});
}
int32_t SolveRootPositionInteractiveLog(TMultithreadedRootChessboard* root, int32_t nPlies, TMoveVector* pSolutions,
                                        uint8_t bMayProposeThreads, uint8_t* pTimedOut) {
  return SolveWith(root, nPlies, pSolutions, bMayProposeThreads, pTimedOut, {true, true});
}

// ---- Solving-state services -------------------------------------------------------------

void RegisterHeuristicsPass(TChessProblem* problem, uint32_t heur, uint32_t heurParams) {
  if (!problem) return;
  std::lock_guard<platform::CriticalSection> lock(problem->m_cs);
  if (problem->m_setHeuristicsPasses.insert(uint64_t{heur} | (uint64_t{heurParams} << 32)).second)
    std::atomic_ref<uint16_t>(problem->m_shExpectedPasses).fetch_add(1, std::memory_order_relaxed);
}

bool ShouldPauseBeforePassTwo(const TChessboard* p) {
  int units = 0;
  for (int s = 0; s < 64; ++s) units += p->m_aBoard[s] != Empty;
  if (units > 7) return false;
  const uint8_t bk = p->BlackKingSquare();
  const int f = bk % 8, r = bk / 8;
  if (f == 0 || f == 7 || r == 0 || r == 7) return false;
  bool whiteOnSeventh = false, blackLow = false;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] == WP && s / 8 == 6) whiteOnSeventh = true;
    if (p->m_aBoard[s] == BP && s / 8 <= 1) blackLow = true;
  }
  return whiteOnSeventh && blackLow;
}

uint32_t GetPhysicalCoreCount(bool bLogical, bool bUseCache) {
  if (!bUseCache || g_nPhysicalCores.load() == 0) {
    const uint64_t logical = std::max<unsigned>(platform::LogicalProcessorCount(), 1);
    g_nLogicalProcessors.exchange(logical);
    uint64_t cores = platform::PhysicalCoreCount();
    if (cores == 0) cores = logical;
    g_nPhysicalCores.exchange(cores);
  }
  return static_cast<uint32_t>(bLogical ? g_nLogicalProcessors.load() : g_nPhysicalCores.load());
}
