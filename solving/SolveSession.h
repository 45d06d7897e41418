// The solve driver: solves one problem from its start position and returns its key moves.
// The main engine thread, the brute-force driver, the regression tests and the headless
// tool all solve through it.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TChessProblem;

// {date, time, version, elapsed ms} of an answer taken from a solved-problem record.
struct TSolvedRunInfo {
  int32_t m_nDate = 0;
  int32_t m_nTime = 0;
  int32_t m_nVersion = 0;
  int32_t m_nElapsedMs = 0;
};

// Called with the problem number when a verdict is about to be written in test mode: true
// while the regression test still runs.
using TTestPendingCallback = bool (*)(int32_t problemNumber);

// window: the owner of the message boxes, null for a run without a window (a console or test
// run: verdict line, thread proposals accepted). elapsedMs, info and excludedMs may be null.
// requiredHeuristics: Heur bits the pass must select (0 none).
std::vector<TMove> SolveProblemSession(TChessProblem* problem, void* window, uint64_t* elapsedMs, bool useRecord,
                                       TSolvedRunInfo* info, std::atomic<int64_t>* excludedMs,
                                       uint32_t requiredHeuristics, bool testMode, TTestPendingCallback testPending);

// The code of the last pass that a solve on this thread ran (1 key found, 0 none, anything
// else: no verdict was reached); -1 before any pass.
int32_t LastSolvePassCode();

// The run time limit in seconds of every solve (all ones: none; the short regression test sets it).
constexpr uint32_t NoRunTimeLimit = 0xFFFFFFFFu;
extern std::atomic<uint32_t> g_nRunTimeLimitSeconds;

// Where the verdict lines go: a console run prints them, a test run appends them to the
// regression-test log. Tests and tools install their own sink; null restores the default.
using TVerdictSink = void (*)(const std::string& line, bool testMode);
void SetVerdictSink(TVerdictSink sink);
// The regression-test log that the default sink appends test verdicts to.
void SetRegressionLogPath(const std::string& path);
std::string RegressionLogPath();

// The mode text of the verdict lines: "SnglSolution," or "AllSolutions," and the threads
// ("%2zdthrd(s)", or "%2zd^%zdthrd(s)" with more than one level).
std::string SolvingModeText(uint8_t solvingMode, uint32_t threads, uint32_t levels);
// The verdict line of a finished console or test run.
std::string VerdictLine(TChessProblem* problem, const std::vector<TMove>& result, uint64_t elapsedMs, bool testMode,
                        bool mirrored, bool stopped);
// The numbered moves in coordinate notation, "1. e2-e4" and so on; one per line: a line
// break first and after every move ("\n1. e2-e4\n2. g1-f3\n"), else run together.
std::string PrintNumberedMoves(const std::vector<TMove>& moves, bool onePerLine = true);

// Temporary-register bucket count for a stipulation (see the solve's preparation).
uint32_t TempRegisterBucketCount(uint16_t plies, bool searchingProblemFile, uint64_t registerLimitMb);

// Mirrors the problem's start position, expected answer and variant moves left to right (file f becomes
// 7 - f) and flips its mirrored mark.
void MirrorProblemFiles(TChessProblem* problem);

// Whether a regression-test verdict may be written (no bulk paste of problems runs).
extern std::atomic<bool> g_bBulkPasteRunning;
