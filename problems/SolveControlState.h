// The run-control record of a problem being solved: pause, stop, stop of one
// worker and the one-shot requests of the window, polled by every search thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/Move.h"

// Values of TSolveControlState::m_nControlState.
enum : uint8_t {
  ControlRunning = 0,
  ControlPaused = 1,
  ControlCopyMovesRequested = 2,  // every one-shot request, whatever its operation
  ControlStopRequested = 3,
};
// Values of m_nRequestOperation.
enum : uint8_t { RequestSkip = 0, RequestSwap = 1, RequestShift = 2, RequestCopyMoves = 255 };

// One-shot requests expire this long after they were made.
constexpr uint64_t RequestLifetimeMs = 1000;
// The window gives up waiting for a copy-moves answer after this long.
constexpr uint64_t CopyMovesAnswerWaitMs = 500;
// The window's request level meaning "the whole line".
constexpr uint16_t WholeLineRequestLevel = 599;
// Unwinds reach at most this many plies above the throwing node.
constexpr int MaxUnwindDistance = 120;
// Entries of the parent-worker table.
constexpr int ParentWorkerTableSize = 32768;

// Messages of the window's requests.
constexpr const char* CopyMovesFailedText = "Cannot perform operation (engine busy?)";
constexpr const char* SkipMovesFailedText = "Skip to next move has failed (engine busy?)";

// The run-control record of a problem. Every read-modify-write happens under
// m_bControlSpin; pollers may read the state and the target without it.
struct TSolveControlState {
  TSolveControlState() = default;
  ~TSolveControlState();
  TSolveControlState(const TSolveControlState&) = delete;
  TSolveControlState& operator=(const TSolveControlState&) = delete;

  uint8_t m_bUserStop = 0;                  // the user stopped the run
  std::atomic<uint8_t> m_bControlSpin{0};
  std::atomic<uint8_t> m_nControlState{ControlRunning};
  std::atomic<int16_t> m_shControlTarget{-1};  // worker number; -1 every thread
  uint8_t m_bSearchIdle = 1;                // no search of the problem runs
  uint16_t m_shSavedState = 0;              // state and target before the pending request
  int16_t m_shSavedTarget = -1;
  uint16_t m_shRequestDepth = 0;            // remaining plies of the position to act on it
  uint8_t m_nRequestOperation = 0;
  uint8_t m_nRequestCount = 0;              // skip: 1 or 5 moves, 0 up to m_RequestMove
  TMove m_RequestMove{};
  uint64_t m_tRequestTime = 0;
  // Worker number of the thread that started each worker (-1 none); made on first use.
  std::atomic<int16_t*> m_pashParentWorker{nullptr};

  // Spins until the spin byte is taken; returns the old value (0).
  uint8_t LockControlState();
  void UnlockControlState();

  uint8_t State() const { return m_nControlState.load(std::memory_order_relaxed); }
  int16_t Target() const { return m_shControlTarget.load(std::memory_order_relaxed); }

  // A new run: Running, aimed at every thread, no user stop.
  void ResetForRun();
  // Sets state and target when the state does not fall (for an equal state only a
  // widening to -1); 1 set, 255 already so, 0 refused.
  uint8_t RaiseControlState(uint8_t state, int16_t target);
  // Sets state and target unless a stop is requested; 1 set, 0 refused.
  uint8_t SetControlStateUnlessStopping(uint8_t state, int16_t target);
  void RequestStopAll();
  // Back to Running unless every thread is being stopped or, for a worker other than -1,
  // another worker's stop is pending; 1 cleared, 0 refused.
  uint8_t ClearStopRequest(int16_t worker);
  // Ends an unserved one-shot request made more than RequestLifetimeMs before now.
  uint8_t ExpireCopyMovesRequest(uint64_t nowMs);
  void CancelCopyMovesRequest();
  // Ends a pending one-shot request with the given state and target; 1 when it did.
  uint8_t EndCopyMovesRequest(uint8_t state, int16_t target);

  // Window: pause one worker or all (-1). Only from Running; waits while a one-shot
  // request is pending. False when paused already or a stop is pending.
  bool RequestPause(int16_t target);
  // Window: Paused back to Running, whatever the target; true when it was paused.
  bool ResumeFromPause();
  // Window: places a copy-moves request (from Running or Paused) and waits up to
  // CopyMovesAnswerWaitMs for a search thread to serve it. problemPlies replaces the
  // level WholeLineRequestLevel. False when no request could be made.
  bool RequestCopyMovesMade(int16_t target, uint16_t level, uint16_t problemPlies, bool beingSolved);
  // Window: places a skip, swap or shift request (only from Running).
  bool RequestSkipMoves(int16_t target, uint16_t level, uint16_t problemPlies, uint8_t operation, uint8_t count,
                        const TMove& move, bool beingSolved, uint64_t nowMs);
  // Places a copy-moves request without waiting; returns the ticket (0 when refused).
  uint64_t PlaceCopyMovesRequest(int16_t target, uint16_t level, uint16_t problemPlies, bool beingSolved,
                                 uint64_t nowMs);
  // Takes back a copy-moves request that no thread answered; true when it did.
  bool WithdrawCopyMovesRequest(uint64_t ticket);

  // Records parent as the thread that started child (child 0..32767; else nothing).
  void SetParentWorkerNumber(int16_t parent, int16_t child);
  // -1 when unknown.
  int16_t ParentWorkerNumber(int16_t child) const;
  // Whether ancestor is worker or one of the threads that started it, directly or not.
  bool IsAncestorWorker(int16_t ancestor, int16_t worker) const;
};

// Lock scope over a control state.
class TControlStateLock {
 public:
  explicit TControlStateLock(TSolveControlState* state) : m_pState(state) { m_pState->LockControlState(); }
  ~TControlStateLock() { m_pState->UnlockControlState(); }
  TControlStateLock(const TControlStateLock&) = delete;
  TControlStateLock& operator=(const TControlStateLock&) = delete;

 private:
  TSolveControlState* m_pState;
};
