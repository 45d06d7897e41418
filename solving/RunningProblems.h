// Which problems are being solved and which are being stopped, by problem number. The
// window greys its commands by it, refuses a second start of a running problem and stops
// everything when a file is replaced or the program closes. It holds no problem objects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct TChessProblem;

// The problem the window shows (null: empty collection). The window sets it; the engine
// threads read it to decide whether their problem is still displayed.
void SetCurrentProblem(TChessProblem* problem);
TChessProblem* CurrentProblem();

// Marks the current problem (or problem n) as running or not. Marking a problem not running
// also takes it out of the being-stopped set. Both set g_bRunning to the new state.
void SetCurrentProblemRunning(bool running);
void SetProblemRunning(bool running, int32_t problemNumber);
bool AreAnyProblemsRunning();
// With markStopping and a running problem, the number also enters the being-stopped set.
bool IsProblemRunning(int32_t problemNumber, bool markStopping);
bool IsCurrentProblemRunning();
bool IsProblemBeingStopped(int32_t problemNumber);
std::size_t RunningProblemCount();
std::size_t StoppingProblemCount();
// The running problems' numbers, ascending.
std::vector<int32_t> RunningProblemNumbers();

// Requests a stop of every problem of the open collection (and of the current problem),
// waits until their engine threads have ended (at most timeoutMs) and empties the running
// set. False when some engine thread had not ended by then.
bool StopAllProblems(uint64_t timeoutMs = 60000);

// Called after every change of the running state, outside the registry's locks (the window
// refreshes its menus). Null: nobody listens.
using TRunningProblemsListener = void (*)();
void SetRunningProblemsListener(TRunningProblemsListener listener);
