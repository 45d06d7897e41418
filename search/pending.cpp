// Temporary bodies of services whose owners are not built yet. They never claim a
// proof: neutral answers only. Each goes when its owner provides the real one.
#include <map>
#include <memory>
#include <mutex>

#include "search/ProblemAccess.h"
#include "search/RunControl.h"

// The problem record will hold the run-control record as a member; until then each
// problem gets one here, made on first use and kept for the life of the process.
TSolveControlState* SolveControlStateOf(TChessProblem* problem) {
  if (!problem) return nullptr;
  thread_local TChessProblem* cachedProblem = nullptr;
  thread_local TSolveControlState* cachedState = nullptr;
  if (problem == cachedProblem) return cachedState;
  static std::mutex mutex;
  static std::map<TChessProblem*, std::unique_ptr<TSolveControlState>> states;
  std::lock_guard<std::mutex> lock(mutex);
  auto& entry = states[problem];
  if (!entry) entry = std::make_unique<TSolveControlState>();
  cachedProblem = problem;
  cachedState = entry.get();
  return cachedState;
}

bool IsAuxiliaryMateRunning(const TChessProblem*) { return false; }
bool IsCountingNodes(const TChessProblem*) { return false; }
bool IsSafeMode(const TChessProblem*) { return false; }
uint8_t KeyLineFile(const TChessProblem*) { return 0; }
void KeyDiagonal(const TChessProblem*, uint8_t squares[2]) { squares[0] = squares[1] = 255; }
int MultithreadingLevelCount(const TChessProblem*) { return 0; }
uint32_t PreviousRootThreadCount(const TChessProblem*) { return 0; }
bool IsBruteForceRun(const TChessProblem*) { return false; }
bool CopyMadeMovesToClipboard(const TChessboard*) { return false; }
