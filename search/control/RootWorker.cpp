#include "search/control/RootWorker.h"

#include <cstring>
#include <mutex>

#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/PositionTests.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/nodes/MateSearchCore.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/control/RootWorkerEntry.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/SearchGlobals.h"
#include "search/SolvingPasses.h"
#include "problems/WorkArea.h"
#include "search/control/AnalysisLog.h"
#include "search/control/ControlSettings.h"
#include "search/control/RootDriver.h"

namespace {

// Heuristics whose rules screen a made first move in pass 1.
constexpr uint32_t ScreenedHeuristics = SH_SWEEPINGWHITEROOK | SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL |
                                        SH_DONTLETFIGUREUNBLOCK | SH_DONTLETPROMOTEDQUEENMOVE |
                                        SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETPROMOTEDFIGUREMOVE;

struct TRunningCounters {
  TRunningCounters() {
    g_nRunningMateSearches.fetch_add(1);
    g_nRunningSearchThreads.fetch_add(1);
  }
  ~TRunningCounters() {
    g_nRunningMateSearches.fetch_sub(1);
    g_nRunningSearchThreads.fetch_sub(1);
  }
};

bool AimedAt(int16_t target, const TSolverWorkArea* wa) { return target == -1 || target == wa->m_shWorkerNumber; }

uint8_t LoadFlag(uint8_t& flag) { return std::atomic_ref<uint8_t>(flag).load(std::memory_order_relaxed); }
void StoreFlag(uint8_t& flag, uint8_t value) { std::atomic_ref<uint8_t>(flag).store(value, std::memory_order_relaxed); }

// A stop aimed at this worker (or at all), confirmed under the spin byte.
bool IsStopAimedAt(TSolveControlState& control, const TSolverWorkArea* wa) {
  if (control.State() != ControlStopRequested) return false;
  TControlStateLock lock(&control);
  return control.State() == ControlStopRequested && AimedAt(control.Target(), wa);
}

class TRootWorker {
 public:
  TRootWorker(TRootWorkerRecord* record, bool log)
      : R(record), Root(record->m_pRoot), P(record->m_pPosition), W(P->m_pWorkArea), Pr(P->m_pProblem), m_bLog(log) {}

  uint8_t Run();

 private:
  struct TPick {
    size_t index;
    TMove move;
    uint8_t timesTaken;
    uint8_t workersOnMove;
  };

  bool Pick(bool share, TPick* pick);
  void GiveBack(size_t index);
  // Marks a key found outside the move loop in the root list; false when it was a key already.
  bool ClaimKeyMove(const TMove& move);
  // Writes a verdict unless the move is decided already; drops this worker from the move.
  // false: the move was decided already.
  bool Settle(size_t index, int8_t verdict);
  void SettleUndecided(size_t index) { Settle(index, P->m_nPass == 2 ? RootMoveRefuted : RootMoveUndecided); }
  // false: the move loop ends (stop aimed at this worker).
  bool PollRunControl();
  void WaitForCompletedTakes();
  void Analyse(const TPick& pick);
  void KeyMove(size_t index, const TMove& move);
  void ReportMove(const TMove& move);
  void CallProgressHook();
  bool SingleSolutionMode() const { return (Pr->m_nSolveMode & SolveSingle) != 0; }

  TRootWorkerRecord* R;
  TMultithreadedRootChessboard* Root;
  TChessboard* P;
  TSolverWorkArea* W;
  TChessProblem* Pr;
  bool m_bLog;  // the log member: made first moves go to the moves log
  uint8_t m_nFound = 0;
  uint8_t m_nLevel = 0;  // the relaxation level the worker's heuristics stand at
  bool m_bEndNow = false;  // single-solution mode: a key move ends the worker
  bool m_bStopped = false; // a stop cut the analysis of the current move
};

bool TRootWorker::Pick(bool share, TPick* pick) {
  std::lock_guard<platform::CriticalSection> lock(Root->m_csRootMoves);
  const size_t count = Root->m_vRootMoves.m_vecMoves.size();
  size_t best = count;
  for (size_t i = 0; i < count; ++i) {
    if (Root->m_aMoveResult[i] >= 0) continue;
    const uint8_t taken = Root->m_aTimesTaken[i];
    if (taken < m_nLevel || (!share && Root->m_aWorkersOnMove[i] != 0)) continue;
    if (best == count || taken < Root->m_aTimesTaken[best]) best = i;
    if (taken == 0) break;
  }
  if (best == count) return false;
  if (best + 1 == count && (Root->m_bPassTwoReached.load() ||
                            (!Root->m_pWorkArea->m_bRelaxationAllowed && !Root->m_pWorkArea->m_bPassTwoAllowed))) {
    if (!Root->m_bLastFirstMoveHandedOut.exchange(1)) Root->m_nLastFirstMoveState.store(2);
  }
  pick->index = best;
  pick->move = Root->m_vRootMoves.m_vecMoves[best];
  pick->timesTaken = Root->m_aTimesTaken[best]++;
  pick->workersOnMove = ++Root->m_aWorkersOnMove[best];
  return true;
}

bool TRootWorker::ClaimKeyMove(const TMove& move) {
  std::lock_guard<platform::CriticalSection> lock(Root->m_csRootMoves);
  const auto& moves = Root->m_vRootMoves.m_vecMoves;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (!SameMove(moves[i], move)) continue;
    if (Root->m_aMoveResult[i] == RootMoveKey) return false;
    Root->SetMoveResult(i, RootMoveKey);
    return true;
  }
  return false;  // taken off the list as a key of the root preparation, reported there
}

void TRootWorker::GiveBack(size_t index) {
  std::lock_guard<platform::CriticalSection> lock(Root->m_csRootMoves);
  --Root->m_aTimesTaken[index];
  --Root->m_aWorkersOnMove[index];
}

bool TRootWorker::Settle(size_t index, int8_t verdict) {
  std::lock_guard<platform::CriticalSection> lock(Root->m_csRootMoves);
  const bool open = Root->m_aMoveResult[index] < 0;
  if (open) Root->SetMoveResult(index, verdict);
  if (Root->m_aWorkersOnMove[index]) --Root->m_aWorkersOnMove[index];
  return open;
}

void TRootWorker::WaitForCompletedTakes() {
  TSolveControlState& control = Pr->m_SolveControlState;
  while (GetSmallestCompletedTakes(Root) == 0) {
    const uint8_t state = control.State();
    if ((state == ControlStopRequested || state == ControlCopyMovesRequested) && AimedAt(control.Target(), W)) {
      TControlStateLock lock(&control);
      if (control.State() == ControlStopRequested && AimedAt(control.Target(), W)) return;
      if (control.State() == ControlCopyMovesRequested && AimedAt(control.Target(), W) &&
          control.m_shRequestDepth > Pr->m_shPlies)
        return;
    }
    platform::SleepMs(100);
  }
}

bool TRootWorker::PollRunControl() {
  TSolveControlState& control = Pr->m_SolveControlState;
  const uint8_t state = control.State();
  if (state == ControlRunning || !AimedAt(control.Target(), W)) return true;
  if (state == ControlCopyMovesRequested) {
    uint8_t operation;
    uint16_t depth;
    int16_t target;
    {
      TControlStateLock lock(&control);
      if (control.State() != ControlCopyMovesRequested || !AimedAt(control.Target(), W)) return true;
      operation = control.m_nRequestOperation;
      depth = control.m_shRequestDepth;
      target = control.Target();
    }
    if (operation == RequestCopyMoves) {
      ServeCopyMovesRequest(P, depth);
      return true;
    }
    if (control.ExpireCopyMovesRequest(platform::TickCountMs())) return true;
    // Root workers apply no skip, swap or shift: the request ends unserved.
    if (target == -1) platform::SleepMs(500);
    for (;;) {
      uint8_t savedState;
      int16_t savedTarget;
      {
        TControlStateLock lock(&control);
        if (control.State() != ControlCopyMovesRequested) break;
        savedState = static_cast<uint8_t>(control.m_shSavedState);
        savedTarget = control.m_shSavedTarget;
      }
      if (savedState != ControlStopRequested || AimedAt(savedTarget, W) || W->PauseState() >= 2) {
        control.EndCopyMovesRequest(savedState, savedTarget);
        break;
      }
      // A stop aimed at another worker is pending behind the request: wait for it to pass.
      platform::SleepMs(10);
    }
    return !IsStopAimedAt(control, W);
  }
  if (state == ControlStopRequested) return !IsStopAimedAt(control, W);
  while (control.State() == ControlPaused && AimedAt(control.Target(), W)) platform::SleepMs(100);
  return !IsStopAimedAt(control, W);
}

void TRootWorker::ReportMove(const TMove& move) {
  if (!Pr->m_pfnMoveReport) return;
  char text[16] = {};
  FormatMove(move, text, P->m_aBoard[move.from], P->m_aBoard[move.to] != Empty);
  uint32_t value = 0;
  std::memcpy(&value, &move, sizeof value);
  Pr->m_pfnMoveReport(value, text, Pr->m_nId, Pr->m_wsDescription.c_str());
}

void TRootWorker::CallProgressHook() {
  if (TEngineProgressCallback progress = g_pfnEngineProgress.load()) {
    progress(Root, nullptr);
    W->m_tLastProgress = platform::TickCountMs();
  }
}

void TRootWorker::KeyMove(size_t index, const TMove& move) {
  FileSolverVerdict(P, P->m_shPliesLeft, true);
  m_nFound = 1;
  PushMoveIfNew(&R->m_vFoundMoves, move);
  const bool first = Settle(index, RootMoveKey);
  Pr->RememberSuccessfulHeuristics(P);
  if (SingleSolutionMode()) {
    R->m_nResult = 1;
    m_bEndNow = true;
    return;
  }
  if (!first) return;  // another worker listed this key already
  if (Pr->m_bStopRelaxOnFirstSolution) StoreFlag(Pr->m_bFirstSolutionFound, 1);
  ReportMove(move);
  Pr->AddFoundSolution(move);
}

void TRootWorker::Analyse(const TPick& pick) {
  const TMove& move = pick.move;
  const size_t g = pick.index;
  const uint16_t plies = P->m_shPliesLeft;
  const uint8_t pass = P->m_nPass;
  if (pass != 0) {
    if ((P->m_nHeur & SH_FINDFORCEDMATE) && plies > 1) {
      W->m_CurrentFirstMove = move;
      std::memcpy(&W->m_nEntryFirstMove, &move, sizeof W->m_nEntryFirstMove);
      W->m_aPlyMoveIndexA[plies] = W->m_aPlyMoveIndexB[plies] = static_cast<uint8_t>(g);
      const uint32_t heur = P->m_nHeur, params = P->m_nHeurParams;
      SwitchEdgeToSurroundHeuristic(P);
      const uint8_t proved = SelectRootWorkerEntryDispatcher(P);
      P->m_nHeur = heur;
      P->m_nHeurParams = params;
      if (proved)
        KeyMove(g, move);
      else
        SettleUndecided(g);
      return;
    }
    if ((P->m_nHeur & SH_ZUGZWANG) && !Pr->IsInFirstMoveMap(move) && !Pr->HasNullMoveFirstMoveEntry())
      return SettleUndecided(g);
    if ((P->m_nHeur & SH_SKIPWORSTWHITEMOVES) && W->m_bSkipPassive && IsPassiveWhiteMove(P, move))
      return SettleUndecided(g);
  }
  TChessboard* child = CopyToChildSlot(P);
  if (!MakeWhiteMove(child, move)) {
    Settle(g, RootMoveRefuted);
    return;
  }
  if (m_bLog && !g_bCustomLogging.load()) LogMove(child, move, true);
  W->m_CurrentFirstMove = move;
  W->m_aPlyMoveIndexA[plies] = W->m_aPlyMoveIndexB[plies] = static_cast<uint8_t>(g);
  if (pass == 1 && (P->m_nHeur & ScreenedHeuristics) && TestFirstMoveHeuristics(child) != 0)
    return SettleUndecided(g);
  if (child->m_nHeur & SH_SEASNAKE) {
    ClearFfmAndKeyFigureHeuristics(child);
    if (!IsMoveInProblemMoveSet(P, move)) return SettleUndecided(g);
  }
  const int8_t verdict = static_cast<int8_t>(IsMateAtBlackNode(child));
  const bool unwound = W->m_nStopReason != 0;
  if (unwound) ClearOwnStopRequest(P);
  if (verdict != RootMoveKey && (unwound || IsStopAimedAt(Pr->m_SolveControlState, W))) {
    // A search cut short by a stop proves nothing: the move goes back open.
    GiveBack(g);
    m_bStopped = true;
    return;
  }
  if (verdict == RootMoveKey) {
    KeyMove(g, move);
  } else {
    Settle(g, verdict < 0 && pass == 2 ? RootMoveRefuted : verdict);
  }
  CallProgressHook();
}

uint8_t TRootWorker::Run() {
  TRunningCounters counting;
  if (P->IsRoot()) W->m_pRootPosition = P;
  R->m_nResult = 0;
  SetGlobalRegisterProbeSwitch(P);
  W->m_nSavedHeur = P->m_nHeur;
  TAggregatedTemporaryChessboardRegister& reg = Pr->m_TempRegister;

  // The single-queen pre-pass.
  if ((P->m_nHeur & SH_SINGLEQUEENMATE) && !(P->m_shFlags & PF_GlobalRegisterProbe)) {
    reg.AddDoubtful(P->m_nHeur, P->m_nHeurParams);
    P->m_nHeur = SH_SINGLEQUEENMATE;
    P->m_nHeurParams = ComputeHeurParams(P);
    // While the variants are open, variant 0 runs once whatever the gate bytes say.
    const bool open = W->m_bSingleQueenVariantsOpen != 0;
    for (uint8_t k = 0; k < 4; ++k) {
      if (open ? k > 0 : W->m_aSingleQueenVariants[k] == 255) break;
      W->m_nSingleQueenVariant = k;
      P->m_nHeurParams = ComputeHeurParams(P);
      const uint8_t found = SearchSingleQueenMate(P);
      reg.RemoveDoubtful(P->m_nHeur, P->m_nHeurParams);
      if (found != 1) continue;
      for (const TMove& m : W->m_vecFoundMoves) PushMoveIfNew(&R->m_vFoundMoves, m);
      R->m_nResult = 1;
      m_nFound = 1;
      if (SingleSolutionMode()) return 1;
      // All solutions: the queen mates are keys of the list; the other moves are still searched.
      if (Pr->m_bStopRelaxOnFirstSolution) StoreFlag(Pr->m_bFirstSolutionFound, 1);
      for (const TMove& m : W->m_vecFoundMoves)
        if (ClaimKeyMove(m)) {
          ReportMove(m);
          Pr->AddFoundSolution(m);
        }
      break;
    }
    P->m_nHeur = W->m_nSavedHeur & ~SH_SINGLEQUEENMATE;
    P->m_nHeurParams = ComputeHeurParams(P);
  }
  // The worker holds one use of its (Heur, HeurParams) sub-register while its heuristics stand.
  bool holdsUse = P->m_nHeur != 0;
  if (holdsUse) reg.AddDoubtful(P->m_nHeur, P->m_nHeurParams);
  {
    std::lock_guard<platform::CriticalSection> lock(Root->m_csRootMoves);
    Root->m_nRootMoveCount.store(static_cast<uint8_t>(Root->m_vRootMoves.m_vecMoves.size()));
  }
  if (P->m_nPass == 2) Root->m_bPassTwoReached.store(1);

  bool fresh = true;
  for (;;) {
    TPick pick;
    if (!Pick(fresh && g_bLetAnalyzeTheSameMoveInTwoThreads.load(), &pick)) break;
    // Catch up with the relaxation level at which the move stands.
    bool gaveBack = false;
    while (m_nLevel < pick.timesTaken) {
      if (holdsUse) reg.RemoveDoubtful(P->m_nHeur, P->m_nHeurParams);
      holdsUse = false;
      ++m_nLevel;
      if (W->m_bRelaxationAllowed && (W->m_nSavedHeur & SH_SEASNAKE)) WaitForCompletedTakes();
      if (LoadFlag(Pr->m_bFirstSolutionFound)) continue;
      const int32_t relaxed = TryRelaxSpecialHeuristics(P);
      if (relaxed != 0) {
        if (relaxed < 0) RegisterHeuristicsPass(Pr, P->m_nHeur, P->m_nHeurParams);
        W->m_nSavedHeur = P->m_nHeur;
        P->m_nPass = 1;
        reg.AddDoubtful(P->m_nHeur, P->m_nHeurParams);
        holdsUse = true;
        continue;
      }
      if (ShouldPauseBeforePassTwo(P)) platform::SleepMs(1000);
      P->m_nPass = 2;
      Root->m_bPassTwoReached.store(1);
      if (pick.workersOnMove > 1) {
        GiveBack(pick.index);
        gaveBack = true;
        break;
      }
    }
    if (gaveBack) {
      fresh = false;
      continue;
    }
    if (P->m_nPass == 2 && !W->m_bPassTwoAllowed) {
      Settle(pick.index, RootMoveUndecided);
      break;
    }
    if (!PollRunControl()) {
      GiveBack(pick.index);
      break;
    }
    try {
      Analyse(pick);
    } catch (...) {
      // The move goes back open for the other workers.
      std::lock_guard<platform::CriticalSection> lock(Root->m_csRootMoves);
      if (Root->m_aMoveResult[pick.index] < 0 && Root->m_aWorkersOnMove[pick.index]) {
        --Root->m_aTimesTaken[pick.index];
        --Root->m_aWorkersOnMove[pick.index];
      }
      throw;
    }
    if (m_bEndNow) return 1;
    if (m_bStopped) break;
    AdvanceRootProgress(Pr);
    fresh = true;
  }
  R->m_nResult = m_nFound ? 1 : 2;
  return m_nFound;
}

}  // namespace

uint8_t RootWorkerBody(TRootWorkerRecord* record) { return TRootWorker(record, false).Run(); }
uint8_t RootWorkerBodyLog(TRootWorkerRecord* record) { return TRootWorker(record, true).Run(); }

uint32_t RootWorkerThreadProc(TRootWorkerRecord* record) {
  TChessboard* P = record->m_pPosition;
  try {
    if (g_bLogMoves.load())
      RootWorkerBodyLog(record);
    else
      RootWorkerBody(record);
  } catch (const std::exception& e) {
    // A worker that fails ends without a key move; the driver still joins it.
    if (record->m_nResult == 0) record->m_nResult = record->m_vFoundMoves.m_vecMoves.empty() ? 2 : 1;
    std::fprintf(stderr, "first-move worker %lld: %s\n", static_cast<long long>(record->m_nWorkerIndex), e.what());
  } catch (...) {
    // An unwind that no node of the worker took ends the worker the same way.
    if (record->m_nResult == 0) record->m_nResult = record->m_vFoundMoves.m_vecMoves.empty() ? 2 : 1;
  }
  P->m_pWorkArea->ResetPlyArrays();
  CountFinishedWorker(P->m_pProblem);
  if (P->m_pWorkArea->m_nStopReason) ClearOwnStopRequest(P);
  platform::YieldThread();
  return 1;
}

uint8_t GetSmallestCompletedTakes(TMultithreadedRootChessboard* root) {
  std::lock_guard<platform::CriticalSection> lock(root->m_csRootMoves);
  uint8_t smallest = 255;
  for (size_t i = 0; i < root->m_aMoveResult.size(); ++i) {
    if (root->m_aMoveResult[i] >= 0 || root->m_aTimesTaken[i] >= smallest) continue;
    const uint8_t taken = root->m_aTimesTaken[i];
    const uint8_t on = root->m_aWorkersOnMove[i];
    smallest = static_cast<uint8_t>(taken - (on <= taken ? on : taken));
  }
  return smallest;
}

uint8_t ListMobileBlackUnits(TChessboard* position, TSquareSet* list) {
  ClearSquareSet(list);
  TChessboard* p = position;
  if (position->m_shPliesLeft % 2 == 1) {
    p = CopyToChildSlot(position);
    const uint8_t king = position->WhiteKingSquare();
    p->m_LastMove = TMove{king, king, 0, 0};
    --p->m_shPliesLeft;
    if (p->m_pWorkArea && p->m_shPliesLeft < BoardStackSize) p->m_pWorkArea->m_ashPlyValue[p->m_shPliesLeft] = 0;
  }
  const TChessboard* parent = p->m_pParent;
  const bool passInCheck = p->m_LastMove.IsPass() && parent && parent->m_nWhiteCheck != NoSquare &&
                           parent->m_nWhiteCheck < 64;
  uint8_t n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    bool mobile = passInCheck && s == parent->m_nWhiteCheck;
    if (!mobile) {
      TMove moves[64];
      const uint8_t c = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
      mobile = FilterLegalBlackMoves(p, moves, c) != 0;
    }
    if (mobile) {
      AddSquareToSet(list, static_cast<uint8_t>(s));
      ++n;
    }
  }
  return n;
}
