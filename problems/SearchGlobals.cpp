#include "problems/SearchGlobals.h"

std::atomic<bool> g_bRunning{false};
std::atomic<bool> g_bStopPending{false};
std::atomic<bool> g_bEngineThreadProcRunning{false};
std::atomic<bool> g_bIsCurrentProblemRunningOrFinalizing{false};
std::atomic<bool> g_bBruteForce{false};
std::atomic<bool> g_bCleaningTempReg{false};
std::atomic<bool> g_bPreparingChessboard{false};
std::atomic<bool> g_bShowWholeSolution{false};
std::atomic<bool> g_bVariantAnimationPending{false};
std::atomic<bool> g_bStopAnimateVariant{false};
std::atomic<bool> g_bRegressionTestsPending{false};
std::atomic<bool> g_bRegressionsTestsProcPending{false};
std::atomic<bool> g_bDrawingCurrentChessboard{false};
std::atomic<bool> g_bWMPaintPending{false};
std::atomic<bool> g_bWMPaintComplete{false};
std::atomic<bool> g_bFirstWMPaintComplete{false};

std::atomic<int64_t> g_nRunningSearchThreads{0};
std::atomic<int64_t> g_nRunningMateSearches{0};
std::atomic<int64_t> g_nAllocationFailures{0};

std::atomic<uint64_t> g_nCopyRequestsIssued{0};
std::atomic<uint64_t> g_nCopyRequestsServed{0};

std::atomic<TSolverWorkArea*> g_pProgressWorkArea{nullptr};
uint8_t g_bProgressWorkAreaSpin = 0;

platform::CriticalSection& ParentWorkerTableSection() {
  static platform::CriticalSection section(64000);
  return section;
}

std::atomic<TEngineProgressCallback> g_pfnEngineProgress{nullptr};
void SetEngineProgressCallback(TEngineProgressCallback callback) { g_pfnEngineProgress.store(callback); }
