#include "search/control/ControlSettings.h"

std::atomic<bool> g_bLetAnalyzeTheSameMoveInTwoThreads{false};
std::atomic<bool> g_bLogMoves{false};
std::atomic<bool> g_bCustomLogging{false};
std::atomic<bool> g_bUseGlobalRules{true};
std::atomic<int64_t> g_nSolveTimeLimit{-1};
std::atomic<uint64_t> g_nSolveTimeExcludedMs{0};
