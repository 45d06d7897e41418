// Progress of a running search and the elapsed solving time: the one process-wide progress
// callback with its 500 ms throttle, the per-problem thread numbering, the shown values the
// window paints, the memory and time texts, and the per-problem elapsed seconds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TChessProblem;

// "999MB", "1.0GB": megabytes below 1000, else gigabytes with one decimal.
std::string FormatMemorySize(uint64_t bytes);
// "59:59" below an hour, "1:00:00" from an hour on.
std::string ElapsedTimeText(uint32_t seconds);

// The clock of the progress throttle (milliseconds); tests install their own. Null: the tick counter.
using TProgressClock = uint64_t (*)();
void SetProgressClock(TProgressClock clock);

// Shown reports are at least this far apart while every thread is shown.
constexpr uint64_t ProgressThrottleMs = 500;

// What the progress area shows after the last accepted report.
struct TShownProgress {
  int32_t m_nProblem = -1;
  std::string m_strHeader;   // the problem's status text
  uint32_t m_nHeur = 0;
  uint8_t m_nPass = 0;
  uint8_t m_nRelaxStep = 0;
  float m_fPercent = 0;
  std::vector<TMove> m_Line;  // moves from the root to the reported position
  uint64_t m_nReports = 0;    // reports shown so far
};
TShownProgress ShownProgress();

// Message mode: the area shows only this text (scripts and some commands) until the next
// shown report.
void ShowProgressMessage(const std::string& text);
// The message shown, empty in progress mode.
std::string ProgressMessage();

// The search's callback: (position, 0) reports progress at a position, (null, key) says that
// the worker identified by key has finished. Only reports about the current problem count.
void OnEngineProgress(TChessboard* position, void* key);
// The thread whose reports are shown (-1 every thread) and the worker number of its last report.
void SetPeekedThread(int16_t thread);
int16_t PeekedThread();
int16_t PeekedWorkerNumber();
// Thread numbers of a problem's reporting workers, keyed by worker key.
int16_t ProgressThreadNumber(int32_t problem, uint64_t key);
void ClearProgressThreadNumbers(int32_t problem);
// The status text of a problem, as the progress header shows it.
void SetProblemStatusText(int32_t problem, const std::string& text);
std::string ProblemStatusText(int32_t problem);

// The brute-force driver's exhaustive stage begins for the problem: its thread numbering is
// emptied and every thread is shown again.
void OnBruteForcePassStart(int32_t problem);

// Elapsed seconds per problem: the one-second tick, the reading and the reset. The reset
// answers whether a regression test is still running (the solve driver's test-pending hook).
void TickElapsedTime(int32_t problem);
uint32_t ElapsedSeconds(int32_t problem);
bool ResetElapsedTime(int32_t problem);
