// The shared root of a multithreaded solve and the record of each first-move worker.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"
#include "platform/CriticalSection.h"

struct TRootWorkerRecord;

// Verdicts of the root list while the workers run.
constexpr int8_t RootMoveOpen = -2;      // 254: not taken yet
constexpr int8_t RootMoveUndecided = -1; // 255: undecided at a relaxation level, taken again
constexpr int8_t RootMoveRefuted = 0;
constexpr int8_t RootMoveKey = 1;

// The start position of a multithreaded run together with the first moves its workers
// share. A pointer to the record serves as the root position; it keeps the start position's
// work area and problem.
struct TMultithreadedRootChessboard : TChessboard {
  TMultithreadedRootChessboard(const TChessboard& start, int16_t threads, uint16_t cores);
  TMultithreadedRootChessboard(const TMultithreadedRootChessboard&) = delete;
  TMultithreadedRootChessboard& operator=(const TMultithreadedRootChessboard&) = delete;

  // Keeps the thread count it replaces in m_nPreviousThreadCount.
  void SetThreadCount(int16_t threads);
  // The board part only (what the driver copies aside and restores).
  TChessboard& Board() { return *this; }

  // A verdict read without m_csRootMoves (tested for its sign only).
  int8_t MoveResult(size_t i) const {
    return std::atomic_ref<int8_t>(const_cast<int8_t&>(m_aMoveResult[i])).load(std::memory_order_relaxed);
  }
  // Writes a verdict; the caller holds m_csRootMoves.
  void SetMoveResult(size_t i, int8_t value) {
    std::atomic_ref<int8_t>(m_aMoveResult[i]).store(value, std::memory_order_relaxed);
  }
  // Every first move decided (no negative verdict).
  bool AllMovesDecided() const;

  uint16_t m_shCoreCount;
  int16_t m_shThreadCount;
  TMoveVector m_vRootMoves;
  std::vector<int8_t> m_aMoveResult;
  std::vector<uint8_t> m_aWorkersOnMove;
  std::vector<uint8_t> m_aTimesTaken;
  std::vector<TRootWorkerRecord*> m_vWorkers;
  platform::CriticalSection m_csRootMoves{64000};
  int32_t m_nPreviousThreadCount = 0;

  // State of the run shared by the workers.
  std::atomic<uint8_t> m_bPassTwoReached{0};
  std::atomic<uint8_t> m_bLastFirstMoveHandedOut{0};
  std::atomic<uint8_t> m_nLastFirstMoveState{0};
  std::atomic<uint8_t> m_nRootMoveCount{0};
};

// One first-move worker: its own copy of the root with a cloned work area, its result and
// the key moves it found. Written by its worker, read by the driver after the thread ended.
struct TRootWorkerRecord {
  // Copies the root whole and attaches a clone of the root's work area to the copy.
  explicit TRootWorkerRecord(const TChessboard* root);
  ~TRootWorkerRecord();
  TRootWorkerRecord(const TRootWorkerRecord&) = delete;
  TRootWorkerRecord& operator=(const TRootWorkerRecord&) = delete;

  TChessboard* m_pPosition = nullptr;
  TMultithreadedRootChessboard* m_pRoot = nullptr;
  int64_t m_nWorkerIndex = 0;
  int32_t m_nResult = 0;  // 1 key move found, 2 ended without one
  TMoveVector m_vFoundMoves;
};
