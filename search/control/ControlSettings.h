// Settings and process-wide values of the multithreaded drivers.
#pragma once
#include <atomic>
#include <cstdint>

// LetAnalyzeTheSameMoveInTwoThreads: an idle first-move worker may join a move already under analysis.
extern std::atomic<bool> g_bLetAnalyzeTheSameMoveInTwoThreads;
// LogMoves: the drivers and workers write the moves logs.
extern std::atomic<bool> g_bLogMoves;
// CustomLogging: the log members do not write every made first move.
extern std::atomic<bool> g_bCustomLogging;
// Time limit of a solve in seconds (-1 none) and the milliseconds excluded from it.
extern std::atomic<int64_t> g_nSolveTimeLimit;
extern std::atomic<uint64_t> g_nSolveTimeExcludedMs;
// Most first-move workers of one run.
constexpr int MaxRootWorkers = 64;
// UseGlobalRules: the black-reply sorter's rules that judge a reply's position hopeless for White.
extern std::atomic<bool> g_bUseGlobalRules;
