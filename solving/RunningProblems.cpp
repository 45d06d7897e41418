#include "solving/RunningProblems.h"

#include <atomic>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "platform/Platform.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/SearchGlobals.h"
#include "solving/EngineThreads.h"

namespace {

std::atomic<TChessProblem*> g_pCurrentProblem{nullptr};
std::atomic<TRunningProblemsListener> g_pfnListener{nullptr};

// Lock order: g_csRunningProblems, then the running set's lock, then the stopping set's.
std::mutex g_csRunningProblems;
std::shared_mutex g_lockRunning;
std::shared_mutex g_lockStopping;
std::set<int32_t> setRunningProblemsIds;
std::set<int32_t> setProblemsBeingStoppedIds;

void NotifyListener() {
  if (TRunningProblemsListener listener = g_pfnListener.load()) listener();
}

}  // namespace

void SetCurrentProblem(TChessProblem* problem) { g_pCurrentProblem.store(problem); }
TChessProblem* CurrentProblem() { return g_pCurrentProblem.load(); }

void SetRunningProblemsListener(TRunningProblemsListener listener) { g_pfnListener.store(listener); }

void SetProblemRunning(bool running, int32_t n) {
  {
    std::lock_guard<std::mutex> cs(g_csRunningProblems);
    g_bRunning.store(running);
    if (running) {
      std::unique_lock<std::shared_mutex> lock(g_lockRunning);
      setRunningProblemsIds.insert(n);
    } else {
      {
        std::unique_lock<std::shared_mutex> lock(g_lockRunning);
        setRunningProblemsIds.erase(n);
      }
      std::unique_lock<std::shared_mutex> lock(g_lockStopping);
      setProblemsBeingStoppedIds.erase(n);
    }
  }
  NotifyListener();
}

void SetCurrentProblemRunning(bool running) {
  TChessProblem* current = CurrentProblem();
  if (!current) {
    // Nothing is shown: only the flag follows.
    g_bRunning.store(running);
    NotifyListener();
    return;
  }
  SetProblemRunning(running, current->m_nId);
}

bool AreAnyProblemsRunning() {
  std::lock_guard<std::mutex> cs(g_csRunningProblems);
  std::shared_lock<std::shared_mutex> lock(g_lockRunning);
  return !setRunningProblemsIds.empty();
}

bool IsProblemRunning(int32_t n, bool markStopping) {
  std::lock_guard<std::mutex> cs(g_csRunningProblems);
  bool found;
  {
    std::shared_lock<std::shared_mutex> lock(g_lockRunning);
    found = setRunningProblemsIds.count(n) != 0;
  }
  if (found && markStopping) {
    std::unique_lock<std::shared_mutex> lock(g_lockStopping);
    setProblemsBeingStoppedIds.insert(n);
  }
  return found;
}

bool IsCurrentProblemRunning() {
  TChessProblem* current = CurrentProblem();
  if (!current) return false;
  std::lock_guard<std::mutex> cs(g_csRunningProblems);
  std::shared_lock<std::shared_mutex> lock(g_lockRunning);
  return setRunningProblemsIds.count(current->m_nId) != 0;
}

bool IsProblemBeingStopped(int32_t n) {
  std::shared_lock<std::shared_mutex> lock(g_lockStopping);
  return setProblemsBeingStoppedIds.count(n) != 0;
}

std::size_t RunningProblemCount() {
  std::shared_lock<std::shared_mutex> lock(g_lockRunning);
  return setRunningProblemsIds.size();
}

std::vector<int32_t> RunningProblemNumbers() {
  std::shared_lock<std::shared_mutex> lock(g_lockRunning);
  return {setRunningProblemsIds.begin(), setRunningProblemsIds.end()};
}

std::size_t StoppingProblemCount() {
  std::shared_lock<std::shared_mutex> lock(g_lockStopping);
  return setProblemsBeingStoppedIds.size();
}

bool StopAllProblems(uint64_t timeoutMs) {
  g_ProblemCollection.LockMap();
  for (auto& [number, problem] : g_ProblemCollection.m_mapProblems)
    if (problem) problem->m_SolveControlState.RequestStopAll();
  g_ProblemCollection.UnlockMap();
  if (TChessProblem* current = CurrentProblem()) current->m_SolveControlState.RequestStopAll();
  // Problems solved outside the collection (hidden or headless ones) are stopped through
  // their engine threads.
  RequestStopOfEngineThreadProblems();
  // The running set is emptied only once the threads have really ended.
  const bool ended = WaitForEngineThreads(timeoutMs, true);
  {
    std::lock_guard<std::mutex> cs(g_csRunningProblems);
    std::unique_lock<std::shared_mutex> lock(g_lockRunning);
    setRunningProblemsIds.clear();
  }
  NotifyListener();
  return ended;
}
