// Solving without trusting heuristics: plain brute force is one exhaustive all-solutions run
// without heuristics; hybrid brute force first runs with heuristics to find a key quickly,
// then runs the exhaustive stage to make sure no other key exists.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "problems/Problem.h"
#include "solving/SolveSession.h"

// 0 ordinary run, 1 brute force, 2 hybrid brute force: the mode of the start command.
extern std::atomic<int8_t> g_nBruteForceMode;

// The settings pinned to the problem for each stage.
extern const TSolvingRunSettings HybridFirstStageSettings;
extern const TSolvingRunSettings ExhaustiveStageSettings;

// Called with the problem number when the exhaustive stage starts.
using TStageStartCallback = void (*)(int32_t problemNumber);

// Arguments as for SolveProblemSession; the elapsed time stored is the sum of both stages.
// peekedThread (may be null) is set to -1 when the exhaustive stage starts. bruteForceMode is
// the start command's mode (the problem's options may ask for either kind as well).
std::vector<TMove> SolveByBruteForce(TChessProblem* problem, void* window, uint64_t* elapsedMs, bool useRecord,
                                     TSolvedRunInfo* info, std::atomic<int64_t>* excludedMs, bool testMode,
                                     TTestPendingCallback testPending, std::atomic<int16_t>* peekedThread,
                                     TStageStartCallback stageStart, int8_t bruteForceMode);
