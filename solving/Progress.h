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

// One move of the line under analysis, as the progress area shows it.
struct TProgressLineCell {
  TMove m_Move{0, 0, 0, 0};
  std::string m_strText;    // "e2-e4", "Ng1:f3", "0-0", "-" for a pass
  int16_t m_shPliesLeft = 0;  // remaining plies of the position the move was played in
  int16_t m_shDepth = 0;      // plies from the root to the position after the move (1 first)
  int16_t m_shWorker = 0;     // worker number of the thread that made it
  PieceCode m_aBoard[64] = {};  // the position after the move
};

// The moves from the root down to position, first move first: at most 24 x b cells, with
// b = 1 up to 40 plies at the root, 2 up to 80, 6 up to 140, else 12.
std::vector<TProgressLineCell> CollectProgressLine(const TChessboard* position);

// What the progress area shows after the last accepted report.
struct TShownProgress {
  int32_t m_nProblem = -1;
  std::string m_strHeader;   // the problem's status text
  uint32_t m_nHeur = 0;
  uint8_t m_nPass = 0;
  uint8_t m_nRelaxStep = 0;
  float m_fPercent = 0;
  std::vector<TMove> m_Line;  // moves from the root to the reported position
  std::vector<TProgressLineCell> m_Cells;  // the same moves with their texts and boards
  uint32_t m_nTempRegEntries = 0;  // entries of the problem's temporary register
  uint64_t m_nNodes = 0;           // positions searched so far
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
