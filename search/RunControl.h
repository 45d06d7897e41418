// Run control of a problem being solved: pause, stop, stop of one worker and the
// one-shot requests of the window, polled by every search thread; and the numbering
// of the worker threads over the multithreading levels.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/Chessboard.h"
#include "problems/SolveControlState.h"

// What the run control reads of the problem besides its control state.
struct TRunControlProblemInfo {
  int m_nLevelCount = 0;              // multithreading levels
  uint32_t m_nPreviousThreads = 0;    // of the multithreaded root record; 0 with one thread
  bool m_bBruteForce = false;         // two threads per level
};
TRunControlProblemInfo RunControlProblemInfo(const TChessProblem* problem);

// ---- Worker numbering -------------------------------------------------------------
// First worker number of a level started at move depth `depth` by worker `worker`
// with `threadsPerLevel` threads per level and `rootThreads` first-move workers.
int32_t WorkerNumberAtDepth(int depth, int rootThreads, int threadsPerLevel, int32_t worker);
// The same for a position, from its work area and problem; width -1 (or below 1) is the default.
int32_t ComputeWorkerNumberAtDepth(const TChessboard* position, int16_t width);
int32_t ComputeWorkerNumberAtDepth(const TChessboard* position, int16_t width, const TRunControlProblemInfo& info);

// ---- Search-thread side -------------------------------------------------------------
// Whether a pending one-shot request concerns the position's thread.
bool PollCopyMovesRequest(const TChessboard* position);
bool PollCopyMovesRequest(const TChessboard* position, uint64_t nowMs, const TRunControlProblemInfo& info);
// Puts the line on the clipboard, counts the request served and restores the saved
// state; 1 when it restored it, 0 when a stop for this thread or an abort came first.
uint8_t ServeCopyMovesRequest(const TChessboard* position, uint16_t depth);
// A stop aimed at the position's own thread (for an unwind: reason 2); 1 on success.
uint8_t RequestStopOfWorker(const TChessboard* position, uint8_t reason);
// After a search that ended with m_nStopReason set: Running again unless every
// thread is being stopped; clears the reason.
void ClearOwnStopRequest(const TChessboard* position);
// A node after a black reply: ends a concerning request whose level lies below it.
bool EndPassedCopyMovesRequest(const TChessboard* position);
bool EndPassedCopyMovesRequest(const TChessboard* position, uint64_t nowMs, const TRunControlProblemInfo& info);

// What a node does after its poll.
enum class TPollAction : uint8_t { Continue, ReturnNoMate, ReturnMate };

// The poll of a node before each white move: serves requests, sleeps while paused,
// and either lets the node go on with moves[index] (index may have moved back or on
// after a swap, shift or skip), or tells it to return. Throws TUnwindToPly when a stop
// raised to unwind is aimed at this thread and the target lies within reach.
TPollAction RunControlPoll(TChessboard* position, TMove* moves, int count, int* index, unsigned sleepMs = 10);

// Puts the text of the moves from the problem's start to position on the clipboard
// (through the window); false when it could not.
bool CopyMadeMovesToClipboard(const TChessboard* position);
