// Multithreading levels of the forced-mate search: a node spreads its white candidates over
// up to 64 worker threads that take them one at a time from a shared list, each searching with
// the node's own instance on a cloned work area.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "board/Chessboard.h"
#include "platform/StackThread.h"
#include "search/Unwind.h"
#include "search/nodes/ForcedMateParams.h"

// The candidate list shared by the workers of one level.
struct TSharedMoveList {
  TMove m_aMoves[MaxMoves];
  uint8_t m_nCount = 0;
  uint8_t m_nNext = 0;
  std::atomic<uint8_t> m_bSpin{0};

  // The next index to search, or the count when the list is exhausted; each index is handed
  // out once.
  uint8_t TakeNextMove();
};

// Values of TLevelThreadContext::m_nState.
enum : int8_t { LevelWorkerDone = 0, LevelWorkerRunning = 1, LevelWorkerWaiting = -1, LevelWorkerQuit = -2 };

// What the launcher and one worker share. Everything but the outputs is written before the
// release and read-only afterwards; the outputs are written by the worker before its state
// becomes 0.
struct TLevelThreadContext {
  TLevelThreadContext() = default;
  ~TLevelThreadContext();  // joins the thread, frees the worker's work area and start position
  TLevelThreadContext(const TLevelThreadContext&) = delete;
  TLevelThreadContext& operator=(const TLevelThreadContext&) = delete;

  TChessboard* m_pWorkerRoot = nullptr;   // owned, with its work area
  TChessboard* m_pPosition = nullptr;     // the worker's copy of the node's position
  std::atomic<int8_t> m_nResult{-2};
  uint16_t m_shPlyValue = 0;
  std::atomic<int8_t> m_nState{LevelWorkerWaiting};
  uint8_t m_bStopReceived = 0;
  platform::StackThread m_Thread;
  std::atomic<bool> m_bThreadEnded{false};  // the thread has left the worker procedure
  int16_t m_shWorkerNumber = -1;
  TSharedMoveList* m_pSharedMoves = nullptr;
  TUnwindToPly m_CaughtUnwind{0, 254};
  TFfmParams m_Params{0, 255, 0, 1, 0, -9};
};

// Runs one level for the node at position. Result 1: a worker found a mate; 0: no mate,
// nothing to do, or the level was stopped; -128: the level could not be set up, the node
// searches alone. An unwind that a worker caught, aimed at the node's plies or above, is
// thrown on once the other workers have stopped. The
// caller takes its own thread out of g_nRunningSearchThreads around the call, and its
// position must lie in its work area's board stack at the slot of its remaining plies + 1.
int LaunchMultithreadingLevel(TChessboard* position, uint8_t count, const TMove* moves, const TFfmParams& params);

// The procedure every worker thread runs; returns 1.
uint32_t FindMateMultithreadingLevelThreadProcFFM(TLevelThreadContext* context);

// What a worker runs after its work area is prepared: the node instance of the context's
// parameters, entered with start 0x7fff. May throw.
using TLevelNodeEntry = uint8_t (*)(const TLevelThreadContext& context);
// Test hook: the workers run entry instead of the dispatcher; null restores it.
void SetLevelNodeEntry(TLevelNodeEntry entry);
