#include "search/RunControl.h"

#include <new>

#include "platform/SpinLock.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "search/Unwind.h"
#include "problems/WorkArea.h"

namespace {

bool AimedAt(int16_t target, int16_t worker) { return target == -1 || target == worker; }

int MoveDepth(const TChessboard* position) {
  return (static_cast<int>(position->m_shPliesAtRoot) - static_cast<int>(position->m_shPliesLeft)) / 2;
}

}  // namespace

// ---- Worker numbering -----------------------------------------------------------------

int32_t WorkerNumberAtDepth(int depth, int rootThreads, int threadsPerLevel, int32_t worker) {
  // 32-bit arithmetic that wraps, as the numbers of deep levels leave the 16-bit range.
  uint32_t o = static_cast<uint32_t>(rootThreads), t = 0;
  for (int k = 1; k < depth; ++k) {
    t = o;
    o *= static_cast<uint32_t>(threadsPerLevel) + 1;
  }
  return static_cast<int32_t>(o + (static_cast<uint32_t>(worker) - t) * static_cast<uint32_t>(threadsPerLevel));
}

TRunControlProblemInfo RunControlProblemInfo(const TChessProblem* problem) {
  TRunControlProblemInfo info;
  info.m_nLevelCount = MultithreadingLevelCount(problem);
  info.m_nPreviousThreads = PreviousRootThreadCount(problem);
  info.m_bBruteForce = IsBruteForceRun(problem);
  return info;
}

int32_t ComputeWorkerNumberAtDepth(const TChessboard* position, int16_t width) {
  return ComputeWorkerNumberAtDepth(position, width, RunControlProblemInfo(position->m_pProblem));
}

int32_t ComputeWorkerNumberAtDepth(const TChessboard* position, int16_t width, const TRunControlProblemInfo& info) {
  const TSolverWorkArea* area = position->m_pWorkArea;
  const int rootThreads = area ? area->m_nRootThreadCount : 1;
  int defaultWidth = rootThreads;
  const uint32_t previous = info.m_nPreviousThreads;
  if (previous > 1 && previous < static_cast<uint32_t>(rootThreads)) defaultWidth = static_cast<int>(previous);
  if (info.m_bBruteForce) defaultWidth = 2;
  const int m = width > 0 ? width : defaultWidth;
  return WorkerNumberAtDepth(MoveDepth(position), rootThreads, m, area ? area->m_shWorkerNumber : 0);
}

// ---- Search-thread side -----------------------------------------------------------------

bool PollCopyMovesRequest(const TChessboard* position) {
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  if (!control || control->State() != ControlCopyMovesRequested) return false;
  return PollCopyMovesRequest(position, platform::TickCountMs(), RunControlProblemInfo(position->m_pProblem));
}

bool PollCopyMovesRequest(const TChessboard* position, uint64_t nowMs, const TRunControlProblemInfo& info) {
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  if (!control || control->State() != ControlCopyMovesRequested) return false;
  const TSolverWorkArea* area = position->m_pWorkArea;
  const int16_t own = area ? area->m_shWorkerNumber : 0;
  int16_t target;
  uint64_t requestTime;
  {
    TControlStateLock lock(control);
    target = control->Target();
    requestTime = control->m_tRequestTime;
  }
  if (!AimedAt(target, own)) {
    if (MoveDepth(position) >= info.m_nLevelCount) return false;
    // A request aimed at one of the workers this thread would start at its next level.
    const int32_t first = ComputeWorkerNumberAtDepth(position, -1, info);
    const int32_t width = static_cast<int32_t>(info.m_nPreviousThreads);
    if (target < first || target > first + width) return false;
  }
  if (nowMs > requestTime + RequestLifetimeMs) return !control->ExpireCopyMovesRequest(nowMs);
  return true;
}

uint8_t ServeCopyMovesRequest(const TChessboard* position, uint16_t depth) {
  const TChessboard* line = position;
  if (line->m_shPliesLeft < depth)
    while (line->m_pParent && line->m_pParent->m_shPliesLeft < depth) line = line->m_pParent;
  if (line->m_pParent) {
    try {
      CopyMadeMovesToClipboard(line);
    } catch (...) {
    }
  }
  g_nCopyRequestsServed.fetch_add(1);

  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  if (!control) return 0;
  TSolverWorkArea* area = position->m_pWorkArea;
  const int16_t own = area ? area->m_shWorkerNumber : 0;
  for (;;) {
    {
      TControlStateLock lock(control);
      const uint8_t state = control->State();
      if (state < ControlStopRequested) {
        control->m_shControlTarget.store(control->m_shSavedTarget, std::memory_order_relaxed);
        control->m_nControlState.store(static_cast<uint8_t>(control->m_shSavedState), std::memory_order_relaxed);
        return 1;
      }
      if (AimedAt(control->Target(), own)) return 0;
    }
    if (area && area->PauseState() >= 2) return 0;
    platform::YieldThread();
  }
}

uint8_t RequestStopOfWorker(const TChessboard* position, uint8_t reason) {
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  TSolverWorkArea* area = position->m_pWorkArea;
  if (!control || !area) return 0;
  const int16_t own = area->m_shWorkerNumber;
  for (;;) {
    const uint8_t result = control->RaiseControlState(ControlStopRequested, own);
    if (result == 1) {
      area->m_nStopReason = reason;
      return 1;
    }
    if (result == 255) return 0;
    {
      TControlStateLock lock(control);
      if (control->State() >= ControlStopRequested && AimedAt(control->Target(), own)) return 0;
    }
    if (area->PauseState() >= 2) return 0;
    // Only one worker-aimed stop is pending at a time: wait until it is cleared.
    platform::YieldThread();
  }
}

void ClearOwnStopRequest(const TChessboard* position) {
  TSolverWorkArea* area = position->m_pWorkArea;
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  if (control) {
    TControlStateLock lock(control);
    if (!(control->State() >= ControlStopRequested && control->Target() == -1))
      control->m_nControlState.store(ControlRunning, std::memory_order_relaxed);
  }
  if (area) area->m_nStopReason = 0;
}

bool EndPassedCopyMovesRequest(const TChessboard* position) {
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  if (!control || control->State() != ControlCopyMovesRequested) return false;
  return EndPassedCopyMovesRequest(position, platform::TickCountMs(), RunControlProblemInfo(position->m_pProblem));
}

bool EndPassedCopyMovesRequest(const TChessboard* position, uint64_t nowMs, const TRunControlProblemInfo& info) {
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  if (!control || !PollCopyMovesRequest(position, nowMs, info)) return false;
  uint8_t savedState;
  int16_t savedTarget;
  {
    TControlStateLock lock(control);
    if (control->m_shRequestDepth >= position->m_shPliesLeft) return false;
    savedState = static_cast<uint8_t>(control->m_shSavedState);
    savedTarget = control->m_shSavedTarget;
  }
  return control->EndCopyMovesRequest(savedState, savedTarget) != 0;
}

TPollAction RunControlPoll(TChessboard* position, TMove* moves, int count, int* index, unsigned sleepMs) {
  TSolveControlState* control = SolveControlStateOf(position->m_pProblem);
  TSolverWorkArea* area = position->m_pWorkArea;
  const int16_t own = area ? area->m_shWorkerNumber : 0;
  const int plies = position->m_shPliesLeft;
  for (;;) {
    const uint8_t pause = area ? area->PauseState() : 0;
    const uint8_t state = control ? control->State() : static_cast<uint8_t>(ControlRunning);
    const int16_t target = control ? control->Target() : -1;
    if ((state == ControlRunning || !AimedAt(target, own)) && pause == 0) return TPollAction::Continue;

    if (state == ControlStopRequested) {
      uint8_t lockedState;
      int16_t lockedTarget;
      {
        TControlStateLock lock(control);
        lockedState = control->State();
        lockedTarget = control->Target();
      }
      if (lockedState >= ControlStopRequested && AimedAt(lockedTarget, own)) {
        if (area && area->m_nStopReason > 1 && lockedTarget == own &&
            area->m_shUnwindTarget - plies < MaxUnwindDistance) {
          area->m_nStopReason = 0;
          TUnwindToPly unwind;
          MakeUnwindToPly(&unwind, area->m_shUnwindTarget, area->m_nUnwindCode);
          area->m_shUnwindTarget = -1;
          area->m_nUnwindCode = 254;
          control->ClearStopRequest(-1);
          throw unwind;
        }
        return TPollAction::ReturnNoMate;
      }
    }

    if (pause >= 2) return TPollAction::ReturnNoMate;

    if (state == ControlCopyMovesRequested) {
      bool concerned;
      uint8_t operation, skipCount;
      uint16_t depth;
      uint64_t requestTime;
      uint8_t savedState;
      int16_t savedTarget;
      TMove requestMove;
      {
        TControlStateLock lock(control);
        concerned = control->State() == ControlCopyMovesRequested && AimedAt(control->Target(), own);
        operation = control->m_nRequestOperation;
        skipCount = control->m_nRequestCount;
        depth = control->m_shRequestDepth;
        requestTime = control->m_tRequestTime;
        savedState = static_cast<uint8_t>(control->m_shSavedState);
        savedTarget = control->m_shSavedTarget;
        requestMove = control->m_RequestMove;
      }
      if (concerned) {
        const uint64_t now = platform::TickCountMs();
        if (operation == RequestCopyMoves) {
          ServeCopyMovesRequest(position, depth);
          platform::SleepMs(sleepMs);
          continue;
        }
        if (now > requestTime + RequestLifetimeMs && control->ExpireCopyMovesRequest(now)) {
          platform::SleepMs(sleepMs);
          continue;
        }
        // Nodes below the requested level return until the node at that level is reached.
        if (plies < depth) {
          if (area) ++area->m_nCutVerdicts;
          return depth - plies == 1 ? TPollAction::ReturnMate : TPollAction::ReturnNoMate;
        }
        int i = *index;
        if (operation != RequestSkip && i > 0 && i < count) {
          if (operation == RequestSwap) {
            const TMove last = moves[i - 1];
            moves[i - 1] = moves[i];
            moves[i] = last;
          } else {
            const TMove last = moves[i - 1];
            for (int k = i - 1; k + 1 < count; ++k) moves[k] = moves[k + 1];
            moves[count - 1] = last;
          }
          --i;
          if (area && plies < BoardStackSize) {
            area->m_aPlyMoveCount[plies] = static_cast<uint8_t>(count);
            area->m_apPlyMoveList[plies] = moves;
          }
        }
        while (!control->SetControlStateUnlessStopping(savedState, savedTarget)) {
          {
            TControlStateLock lock(control);
            if (control->State() >= ControlStopRequested && AimedAt(control->Target(), own))
              return TPollAction::ReturnNoMate;
          }
          if (area && area->PauseState() >= 2) return TPollAction::ReturnNoMate;
          platform::YieldThread();
        }
        if (operation == RequestSkip) {
          if (area) ++area->m_nCutVerdicts;
          if (skipCount == 0) {
            for (int k = i + 1; k < count; ++k)
              if (moves[k].from == requestMove.from && moves[k].to == requestMove.to &&
                  moves[k].Promotion() == requestMove.Promotion()) {
                i = k;
                break;
              }
          } else if (skipCount >= 2) {
            i += skipCount - 1;
            if (i > count - 1) i = count - 1;
          }
        }
        *index = i < 0 ? 0 : i;
        return TPollAction::Continue;
      }
    }
    // Paused (or a request or stop for another thread while this one is paused).
    platform::SleepMs(sleepMs);
  }
}
