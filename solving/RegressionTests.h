// Regression tests: every problem of the open file solved with the normal solving machinery,
// one after another on a thread of their own, with what went wrong written to a log (the
// solve driver writes each verdict there too). Optionally each problem is solved a second
// time mirrored left to right; the short variant limits each run to a number of seconds.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

struct TChessProblem;

// The test starts over after the last problem until it is stopped.
extern std::atomic<bool> g_bRunRegressionTestInLoop;
// Seconds of each run of the short test (ShortRegTestSeconds, 64).
extern std::atomic<uint32_t> g_nShortRegTestSeconds;

// The default log name.
std::string DefaultRegressionLogName();
std::string GetRegressionLogName();
// Appends to the log; failures are ignored.
void AppendRegressionLog(const std::string& text);

// A Requires clause: the precalculated data of its material (after the two kings) is there.
// A clause with more pieces than the board holds is not satisfied.
bool IsRequiresClauseSatisfied(const std::string& clause);

// Whether the position keeps a castling possibility (such a problem has no mirrored turn).
bool HasCastlingPossibility(TChessProblem* problem);

// Starts the test thread (a null logName: the default name); the old log becomes ".BAK".
// False when the thread could not be started: nothing is then pending.
bool StartRegressionTests(bool withMirror, bool shortTest, const char* logName);
// The thread body.
void RegressionsTestsProc(bool withMirror, bool shortTest, std::string logName);
// Stop: the test ends at its next check, the solving is stopped.
void StopRegressionTests();
// Joins the last test thread.
void JoinRegressionTests();
