#include "solving/BruteForce.h"

#include <limits>

#include "platform/SpinLock.h"
#include "problems/Problem.h"
#include "search/HeurParams.h"

std::atomic<int8_t> g_nBruteForceMode{0};

const TSolvingRunSettings HybridFirstStageSettings{-1, 1, -1, -1, -1, 255, 0};
const TSolvingRunSettings ExhaustiveStageSettings{0, 1, 2, 0, std::numeric_limits<int64_t>::max(), 1, 2};

namespace {
// Pins run settings to the problem for one stage.
class TPinnedSettings {
 public:
  TPinnedSettings(TChessProblem* problem, const TSolvingRunSettings& settings) : m_pProblem(problem) {
    m_Settings = settings;
    m_pSaved = problem->m_pRunSettings;
    problem->m_pRunSettings = &m_Settings;
  }
  ~TPinnedSettings() { m_pProblem->m_pRunSettings = m_pSaved; }
  TPinnedSettings(const TPinnedSettings&) = delete;
  TPinnedSettings& operator=(const TPinnedSettings&) = delete;

 private:
  TChessProblem* m_pProblem;
  TSolvingRunSettings m_Settings;
  TSolvingRunSettings* m_pSaved;
};
}  // namespace

std::vector<TMove> SolveByBruteForce(TChessProblem* problem, void* window, uint64_t* elapsedMs, bool useRecord,
                                     TSolvedRunInfo* info, std::atomic<int64_t>* excludedMs, bool testMode,
                                     TTestPendingCallback testPending, std::atomic<int16_t>* peekedThread,
                                     TStageStartCallback stageStart, int8_t bruteForceMode) {
  const bool hybrid = bruteForceMode == 2 || (problem->m_nOptions & OPT_HybridBruteForce);
  problem->m_nHybridBruteForcePhase = hybrid ? 1 : 0;
  std::vector<TMove> result;
  uint64_t firstStageMs = 0;
  if (hybrid) {
    problem->m_nSolveMode = SolveThreadedBit | SolveSingle;
    problem->m_nSolveMode |= SolveKeepModeBit;
    {
      TPinnedSettings pin(problem, HybridFirstStageSettings);
      result = SolveProblemSession(problem, window, &firstStageMs, useRecord, info, excludedMs, 0, testMode, testPending);
    }
    // Whatever depends on the first stage's heuristics goes; the main table stays.
    problem->m_TempRegister.Clear(-1, true);
    {
      TExclusiveSpinLockGuard lock(&problem->m_TempRegister.m_Lock);
      problem->m_TempRegister.m_DoubtfulUseCounts.clear();
    }
  } else if (elapsedMs) {
    *elapsedMs = 0;
  }
  const bool stoppedByUser =
      hybrid && std::atomic_ref<uint8_t>(problem->m_SolveControlState.m_bUserStop).load() != 0;
  if (stoppedByUser) {
    if (elapsedMs) *elapsedMs = firstStageMs;
    return result;
  }

  // The exhaustive stage.
  // The brute-force run mark stays set after the call (the log mode reads it); the engine
  // thread clears it before the next start.
  problem->m_bBruteForceOn = 1;
  if (problem->m_nHybridBruteForcePhase == 1) problem->m_nHybridBruteForcePhase = 2;
  problem->m_nSolveMode = SolveThreadedBit | SolveAll | SolveKeepModeBit;
  problem->m_nRequestedMode = SolveAll;
  if (peekedThread) peekedThread->store(-1);
  TChessboard* start = problem->GetStartPosition();
  start->m_nHeur = 0;
  start->m_nHeurParams = ComputeHeurParams(start);
  uint64_t secondStageMs = 0;
  {
    TPinnedSettings pin(problem, ExhaustiveStageSettings);
    if (stageStart) stageStart(problem->m_nId);
    result = SolveProblemSession(problem, window, &secondStageMs, useRecord, info, nullptr, 0, testMode, testPending);
  }
  if (elapsedMs) *elapsedMs = secondStageMs + firstStageMs;
  problem->m_nSolveMode &= uint8_t(~SolveKeepModeBit);
  return result;
}
