#include "search/control/LevelLauncher.h"

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <vector>

#include "platform/CriticalSection.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/RunControl.h"
#include "search/instances/FfmDispatch.h"

namespace {

std::atomic<TLevelNodeEntry> g_LevelNodeEntry{nullptr};

// One per move depth: stopping the siblings of a mating worker is serialised among the levels
// of one depth.
std::array<platform::CriticalSection, 300>& LevelStopSections() {
  static std::array<platform::CriticalSection, 300> sections;
  return sections;
}

constexpr int MaxLevelWorkers = 64;

struct TLevel {
  TChessboard* node;
  TSolveControlState* control;  // never null inside a level
  int16_t own;                  // the node's worker number
  std::deque<std::unique_ptr<TLevelThreadContext>> contexts;
  std::vector<TChessboard*> stacks;

  bool StopFor(int16_t target) const {
    return control->State() == ControlStopRequested && control->Target() == target;
  }
  bool StopAll() const { return StopFor(-1); }
  bool ConfirmedStopAll() const {
    if (!StopAll()) return false;
    TControlStateLock lock(control);
    return StopAll();
  }
  bool Running(size_t j) const { return contexts[j]->m_nState.load() > 0; }
  bool Ended(size_t j) const { return contexts[j]->m_bThreadEnded.load(); }

  void YieldUntilAllDone(size_t except) const {
    for (size_t j = 0; j < contexts.size(); ++j)
      if (j != except)
        while (Running(j)) platform::YieldThread();
  }
  // The progress display forgets the workers' searches.
  void DropProgress() const {
    if (TEngineProgressCallback progress = g_pfnEngineProgress.load())
      for (TChessboard* stack : stacks) progress(nullptr, stack);
  }
};

// Stops every other running worker, one at a time, after worker w found a mate.
void StopSiblings(TLevel& level, size_t w) {
  const TChessboard* node = level.node;
  const int depth = (static_cast<int>(node->m_shPliesAtRoot) - static_cast<int>(node->m_shPliesLeft)) / 2;
  platform::CriticalSection& section = LevelStopSections()[std::clamp(depth, 1, 300) - 1];
  TSolveControlState* control = level.control;
  for (size_t j = 0; j < level.contexts.size(); ++j) {
    if (j == w || !level.Running(j)) continue;
    TLevelThreadContext& c = *level.contexts[j];
    const int16_t wj = c.m_shWorkerNumber;
    for (;;) {
      std::unique_lock<platform::CriticalSection> guard(section);
      const int16_t target = control->Target();
      if (control->State() == ControlStopRequested && target != -1 && !control->IsAncestorWorker(target, wj)) {
        guard.unlock();
        platform::YieldThread();
        continue;
      }
      if (level.ConfirmedStopAll()) return;  // the workers end by themselves
      int16_t a = -1;
      bool placed = false;
      {
        TControlStateLock lock(control);
        const int16_t t = control->Target();
        if (control->State() == ControlStopRequested && t != -1 && t != wj && control->IsAncestorWorker(t, wj)) a = t;
        if (a >= 0) {
          if (!level.StopAll()) {
            control->m_shControlTarget.store(wj);
            control->m_nControlState.store(ControlStopRequested);
            placed = true;
          }
        } else if (!(control->State() == ControlStopRequested && t != wj)) {
          control->m_shControlTarget.store(wj);
          control->m_nControlState.store(ControlStopRequested);
          placed = true;
        }
      }
      if (!placed) {
        guard.unlock();
        platform::YieldThread();
        continue;
      }
      bool again = false;
      while (c.m_nState.load() > 0 && !c.m_bThreadEnded.load()) {
        if (control->Target() == -1) {
          again = true;
          break;
        }
        platform::YieldThread();
      }
      if (again) continue;
      {
        TControlStateLock lock(control);
        if (a >= 0) {
          if (!level.StopAll()) {
            control->m_shControlTarget.store(a);
            control->m_nControlState.store(ControlStopRequested);
          }
        } else if (!level.StopAll() &&
                   !(control->State() == ControlStopRequested && control->Target() != wj)) {
          control->m_nControlState.store(ControlRunning);
        }
      }
      break;
    }
  }
}

// Passes a stop aimed at the node's worker on to the running workers, one at a time.
void ForwardStop(TLevel& level) {
  TSolveControlState* control = level.control;
  int16_t cur = level.own;
  for (size_t j = 0; j < level.contexts.size(); ++j) {
    if (!level.Running(j)) continue;
    TLevelThreadContext& c = *level.contexts[j];
    const int16_t wj = c.m_shWorkerNumber;
    for (;;) {
      while (control->State() == ControlStopRequested && control->Target() != -1 &&
             !control->IsAncestorWorker(control->Target(), cur))
        platform::YieldThread();
      if (level.ConfirmedStopAll()) goto restore;
      {
        TControlStateLock lock(control);
        if (level.StopAll()) continue;
        control->m_shControlTarget.store(wj);
        control->m_nControlState.store(ControlStopRequested);
      }
      cur = wj;
      bool again = false;
      while (c.m_nState.load() > 0 && !c.m_bThreadEnded.load()) {
        if (control->Target() != wj) {
          again = true;
          break;
        }
        platform::YieldThread();
      }
      if (!again) break;
    }
  }
restore:
  {
    TControlStateLock lock(control);
    if (control->Target() != -1) control->m_shControlTarget.store(level.own);
  }
  level.YieldUntilAllDone(level.contexts.size());
}

// Tells the first `started` workers to quit and waits for them.
void GiveUp(TLevel& level, size_t started) {
  for (size_t j = 0; j < started; ++j) level.contexts[j]->m_nState.store(LevelWorkerQuit);
  for (size_t j = 0; j < started; ++j) level.contexts[j]->m_Thread.Join();
}

}  // namespace

uint8_t TSharedMoveList::TakeNextMove() {
  while (m_bSpin.exchange(1, std::memory_order_acquire)) platform::YieldThread();
  const uint8_t index = m_nNext < m_nCount ? m_nNext++ : m_nCount;
  m_bSpin.store(0, std::memory_order_release);
  return index;
}

TLevelThreadContext::~TLevelThreadContext() {
  m_Thread.Join();
  if (m_pWorkerRoot) {
    delete m_pWorkerRoot->m_pWorkArea;
    delete m_pWorkerRoot;
  }
  m_pWorkerRoot = nullptr;
  m_pPosition = nullptr;
  m_pSharedMoves = nullptr;
}

void SetLevelNodeEntry(TLevelNodeEntry entry) { g_LevelNodeEntry.store(entry); }

uint32_t FindMateMultithreadingLevelThreadProcFFM(TLevelThreadContext* c) {
  g_nRunningSearchThreads.fetch_add(1);
  struct TCount {
    ~TCount() { g_nRunningSearchThreads.fetch_sub(1); }
  } count;
  int8_t state;
  while ((state = c->m_nState.load()) == LevelWorkerWaiting) platform::YieldThread();
  if (state == LevelWorkerQuit) return 1;
  c->m_nState.store(LevelWorkerRunning);

  TChessboard* position = c->m_pPosition;
  TSolverWorkArea* area = position->m_pWorkArea;
  area->m_nResumeMode = 3;
  area->m_pResumeList = c->m_pSharedMoves;
  TChessboard* top = position;
  while (top->m_pParent) top = top->m_pParent;
  area->m_pRootPosition = top;

  int8_t result = 0;
  try {
    const TLevelNodeEntry entry = g_LevelNodeEntry.load();
    result = static_cast<int8_t>(entry ? entry(*c) : FindForcedMateLevelDispatch(*c));
  } catch (const TUnwindToPly& unwind) {
    c->m_CaughtUnwind = unwind;
    result = 0;
  } catch (...) {
    result = 0;
  }
  if (area->m_nStopReason) {
    c->m_bStopReceived = 1;
    ClearOwnStopRequest(position);
  }
  const uint16_t slot = static_cast<uint16_t>(position->m_shPliesLeft + 1);
  c->m_shPlyValue = slot < BoardStackSize ? area->m_ashPlyValue[slot] : 0;
  c->m_nResult.exchange(result);
  c->m_nState.exchange(LevelWorkerDone);
  return 1;
}

int LaunchMultithreadingLevel(TChessboard* node, uint8_t count, const TMove* moves, const TFfmParams& params) {
  if (count == 0) return 0;
  TChessProblem* problem = node->m_pProblem;
  TSolverWorkArea* area = node->m_pWorkArea;
  TSolveControlState* control = SolveControlStateOf(problem);
  if (!control || !area || !area->m_pBoardStack || !area->m_pStartPosition) return -128;
  const int16_t own = area->m_shWorkerNumber;
  if (control->State() == ControlStopRequested && (control->Target() == -1 || control->Target() == own)) {
    TControlStateLock lock(control);
    if (control->State() == ControlStopRequested && (control->Target() == -1 || control->Target() == own)) return 0;
  }

  int cap;
  if (IsAuxiliaryMateRunning(problem)) {
    cap = static_cast<int>(std::min(platform::PhysicalCoreCount(), 255u));
  } else {
    cap = std::min<int>(count, area->m_nRootThreadCount);
    const uint32_t previous = PreviousRootThreadCount(problem);
    if (previous > 1 && previous < static_cast<uint32_t>(cap)) cap = static_cast<int>(previous);
  }
  const int n = std::min(cap, MaxLevelWorkers);
  if (n <= 0) return -128;
  const int32_t base = ComputeWorkerNumberAtDepth(node, -1);
  if (base < 0 || base + n - 1 > 32767) return -128;
  const uint16_t plies = node->m_shPliesLeft;
  if (plies + 1 >= BoardStackSize) return -128;

  TSharedMoveList shared;
  std::copy(moves, moves + count, shared.m_aMoves);
  shared.m_nCount = count;

  TLevel level{node, control, own, {}, {}};
  for (int i = 0; i < n; ++i) level.contexts.push_back(std::make_unique<TLevelThreadContext>());
  level.stacks.reserve(static_cast<size_t>(n));

  const size_t stackBytes = std::max<size_t>(static_cast<size_t>(node->m_shPliesAtRoot) * 2048, 1048576);
  for (int i = 0; i < n; ++i) {
    TLevelThreadContext& c = *level.contexts[static_cast<size_t>(i)];
    TSolverWorkArea* clone = nullptr;
    auto start = std::make_unique<TChessboard>();
    try {
      clone = area->Clone(start.get());
    } catch (...) {
      GiveUp(level, static_cast<size_t>(i));
      return -128;
    }
    *start = *area->m_pStartPosition;
    start->m_pWorkArea = clone;
    clone->m_pStartPosition = start.get();
    clone->m_pParentState = area;
    clone->m_pParentBoardStack = area->m_pBoardStack;
    clone->m_shWorkerNumber = static_cast<int16_t>(base + i);
    c.m_shWorkerNumber = static_cast<int16_t>(base + i);
    c.m_pWorkerRoot = start.release();
    c.m_pPosition = &clone->m_pBoardStack[plies + 1];
    c.m_Params = params;
    c.m_pSharedMoves = &shared;
    level.stacks.push_back(clone->m_pBoardStack);
    control->SetParentWorkerNumber(own, static_cast<int16_t>(base + i));
    c.m_Thread.SetPriority(problem ? problem->m_nThreadPriority : 0);
    TLevelThreadContext* context = &c;
    if (!c.m_Thread.Start(stackBytes, [context] {
          FindMateMultithreadingLevelThreadProcFFM(context);
          context->m_bThreadEnded.store(true);
        })) {
      GiveUp(level, static_cast<size_t>(i));
      return -128;
    }
  }
  for (auto& c : level.contexts) c->m_nState.exchange(LevelWorkerRunning);

  // Watch loop over the workers not handled yet.
  std::vector<size_t> live;
  for (size_t j = 0; j < level.contexts.size(); ++j) live.push_back(j);
  auto anyMate = [&] {
    for (auto& c : level.contexts)
      if (c->m_nState.load() == LevelWorkerDone && c->m_nResult.load() == 1) return true;
    return false;
  };
  auto escapingUnwind = [&] {
    for (auto& c : level.contexts)
      if (c->m_nState.load() == LevelWorkerDone && c->m_CaughtUnwind.m_nCode != 254 &&
          c->m_CaughtUnwind.m_shTarget >= static_cast<int16_t>(plies))
        return true;
    return false;
  };
  while (!live.empty()) {
    if (std::all_of(live.begin(), live.end(), [&](size_t j) { return level.Ended(j); })) break;
    size_t pos = live.size();
    for (;;) {
      const uint64_t until = platform::TickCountMs() + 1;
      do {
        for (size_t k = 0; k < live.size() && pos == live.size(); ++k)
          if (level.Ended(live[k])) pos = k;
        if (pos != live.size()) break;
        platform::YieldThread();
      } while (platform::TickCountMs() <= until);
      if (pos != live.size()) break;
      if (level.StopFor(own)) {
        bool confirmed;
        {
          TControlStateLock lock(control);
          confirmed = level.StopFor(own);
        }
        if (confirmed) {
          ForwardStop(level);
          level.DropProgress();
          return 0;
        }
      }
    }
    const size_t w = live[pos];
    const int8_t res = level.contexts[w]->m_nResult.load();
    if (res == 1 || anyMate() || escapingUnwind()) {
      StopSiblings(level, w);
      level.YieldUntilAllDone(w);
      level.DropProgress();
      if (res == 1 || anyMate()) return 1;
      // An unwind is no verdict on the node's candidates: it goes on to the ply it names.
      for (auto& c : level.contexts)
        if (c->m_nState.load() == LevelWorkerDone && c->m_CaughtUnwind.m_nCode != 254 &&
            c->m_CaughtUnwind.m_shTarget >= static_cast<int16_t>(plies))
          throw c->m_CaughtUnwind;
    }
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(pos));
  }

  level.YieldUntilAllDone(level.contexts.size());
  int result = 0;
  bool stopReceived = false;
  for (auto& c : level.contexts) {
    if (c->m_nResult.load() == 1) result = 1;
    stopReceived |= c->m_bStopReceived != 0;
  }
  level.DropProgress();
  if (stopReceived) RequestStopOfWorker(node, 1);
  return result;
}
