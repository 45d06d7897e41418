// Process-wide state shared by the window and the engine threads.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/CriticalSection.h"

struct TSolverWorkArea;
struct TChessboard;

// Flags of the solving session (all written to the crash log).
extern std::atomic<bool> g_bRunning;
extern std::atomic<bool> g_bStopPending;
extern std::atomic<bool> g_bEngineThreadProcRunning;
extern std::atomic<bool> g_bIsCurrentProblemRunningOrFinalizing;
extern std::atomic<bool> g_bBruteForce;
extern std::atomic<bool> g_bCleaningTempReg;
extern std::atomic<bool> g_bPreparingChessboard;
extern std::atomic<bool> g_bShowWholeSolution;
extern std::atomic<bool> g_bVariantAnimationPending;
extern std::atomic<bool> g_bStopAnimateVariant;
extern std::atomic<bool> g_bRegressionTestsPending;
extern std::atomic<bool> g_bRegressionsTestsProcPending;
extern std::atomic<bool> g_bDrawingCurrentChessboard;
extern std::atomic<bool> g_bWMPaintPending;
extern std::atomic<bool> g_bWMPaintComplete;
extern std::atomic<bool> g_bFirstWMPaintComplete;

// Calls fn(name, value) for every flag above, in the order listed.
template <class Fn>
void ForEachProcessFlag(Fn&& fn);

// Search threads running (raised and lowered around every search routine and level launch).
extern std::atomic<int64_t> g_nRunningSearchThreads;
extern std::atomic<int64_t> g_nRunningMateSearches;
// Allocation retries of the worker pool and the scheduler.
extern std::atomic<int64_t> g_nAllocationFailures;

// Copy-moves requests of the window and the answers of the search threads.
extern std::atomic<uint64_t> g_nCopyRequestsIssued;
extern std::atomic<uint64_t> g_nCopyRequestsServed;

// The work area whose line the progress painter shows; cleared under the spin
// byte by the work area's destructor before its memory goes.
extern std::atomic<TSolverWorkArea*> g_pProgressWorkArea;
extern uint8_t g_bProgressWorkAreaSpin;

// Guards the first allocation of a problem's parent-worker table.
platform::CriticalSection& ParentWorkerTableSection();

template <class Fn>
void ForEachProcessFlag(Fn&& fn) {
  struct Entry {
    const char* name;
    const std::atomic<bool>* flag;
  };
  static const Entry entries[] = {
      {"g_bRunning", &g_bRunning},
      {"g_bStopPending", &g_bStopPending},
      {"g_bEngineThreadProcRunning", &g_bEngineThreadProcRunning},
      {"g_bIsCurrentProblemRunningOrFinalizing", &g_bIsCurrentProblemRunningOrFinalizing},
      {"g_bBruteForce", &g_bBruteForce},
      {"g_bCleaningTempReg", &g_bCleaningTempReg},
      {"g_bPreparingChessboard", &g_bPreparingChessboard},
      {"g_bShowWholeSolution", &g_bShowWholeSolution},
      {"g_bVariantAnimationPending", &g_bVariantAnimationPending},
      {"g_bStopAnimateVariant", &g_bStopAnimateVariant},
      {"g_bRegressionTestsPending", &g_bRegressionTestsPending},
      {"g_bRegressionsTestsProcPending", &g_bRegressionsTestsProcPending},
      {"g_bDrawingCurrentChessboard", &g_bDrawingCurrentChessboard},
      {"g_bWMPaintPending", &g_bWMPaintPending},
      {"g_bWMPaintComplete", &g_bWMPaintComplete},
      {"g_bFirstWMPaintComplete", &g_bFirstWMPaintComplete},
  };
  for (const Entry& e : entries) fn(e.name, e.flag->load(std::memory_order_relaxed));
}

// A search over the problems of the open file is running (small register tables then).
extern std::atomic<bool> g_bSearchingProblemFile;

// The engine progress callback: (position, null) reports the line being searched; it throttles
// itself. Null when none is installed.
using TEngineProgressCallback = void (*)(TChessboard* position, void* context);
extern std::atomic<TEngineProgressCallback> g_pfnEngineProgress;
void SetEngineProgressCallback(TEngineProgressCallback callback);
