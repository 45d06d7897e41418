// The solving commands of the window and the engine threads they start: the main engine
// thread solves a problem from its start position; the commands steer a running search only
// through its problem's run-control state.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TChessProblem;

// The process-wide thread count that the start command asks for (1 until set).
extern std::atomic<uint32_t> g_nSolvingThreadCount;

// Stack of an engine thread: max(1 MiB, s x 2048 bytes).
std::size_t EngineThreadStackSize(uint16_t s);
// s of the main and engine-move threads: the stipulation plies rounded down to an odd
// number (a stipulation of 0 plies counts as 1).
uint16_t OddStipulationPlies(uint16_t plies);

// The engine thread a solve command needs for the displayed board.
enum class EngineThreadKind { None, Main, AuxMate, BlackDefence, EngineMove };
EngineThreadKind ChooseEngineThread(TChessProblem* problem, const TChessboard* displayed);

// The window that owns the engine threads' message boxes; null: a run without a window (a
// console run: verdict lines, thread proposals accepted).
void SetEngineWindow(void* window);
void* EngineWindow();

// The solving commands. StartSolving answers whether it started a thread.
bool StartSolving(bool allSolutions, int8_t bruteForce);
// Requests the stop of the current problem and waits (at most timeoutMs) until its search is
// idle; meanwhile the installed message pump runs. False when the search had not ended.
bool StopSolving(uint64_t timeoutMs = 60000);
void PauseSolving(bool oneThread);
void ResumeSolving();

// Called while StopSolving waits (the window dispatches its messages). Solving commands
// reached from it on the same thread are refused until the stop has completed.
using TMessagePump = void (*)();
void SetMessagePump(TMessagePump pump);

// Live engine threads: stop requests for their problems, the wait for their end, the count.
void RequestStopOfEngineThreadProblems();
// With keepStopping the stop requests are repeated while waiting.
bool WaitForEngineThreads(uint64_t timeoutMs, bool keepStopping = false);
std::size_t LiveEngineThreadCount();
// Joins the engine threads that have ended.
void JoinFinishedEngineThreads();

// The main engine thread's body, on the calling thread: solves the problem with the given
// brute-force mode (0, 1 plain, 2 hybrid) and presents the outcome. Returns the key moves.
std::vector<TMove> RunMainEngineThread(TChessProblem* problem, int8_t bruteForce);

// The analysis threads' bodies for a reached position: Black's defence (Black to move) and
// the forced mate depth by depth (White to move).
void RunBlackDefenceThread(TChessProblem* problem, TChessboard* position, bool singleDefence);
void RunAuxMateThread(TChessProblem* problem, TChessboard* position, bool allSolutions);

// The status text of the last finished run of the main engine thread.
std::string LastEngineStatusText();
