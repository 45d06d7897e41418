// The problem record: one problem of a collection with its solving state.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "platform/Platform.h"

struct TChessProblem {
  // Squares among a1, e1, h1, a8, e8, h8 whose king or rook has moved before the root.
  uint8_t m_nMovedSquares = 0;
  uint8_t m_aMovedSquares[6] = {255, 255, 255, 255, 255, 255};
  // Square of the pawn that has just made a double step in the root position (255 none).
  uint8_t m_nRootEnPassantSquare = 255;
  uint16_t m_shSearchPlies = 0;
  uint8_t m_bFollowLineBeyondRoot = 0;
  int16_t m_shLichessLevels = 0;
  // Counters the search accumulates for the problem.
  struct TSearchCounters {
    std::atomic<uint32_t> m_nFirst{0};
    std::atomic<uint64_t> m_nSecond{0};
    std::atomic<uint64_t> m_nThird{0};
  } m_nSearchCounters;
  // Units of the start position: figures (kings included), pawns, white figures, white pawns,
  // black figures, black pawns, all units, white units, black units, black queens.
  uint8_t m_aStartMaterial[10] = {};
  TChessboard* m_pStartPosition = nullptr;
  // Tick of construction; the register's auto-save keeps the tick of its last save here.
  uint64_t m_nCreatedTicks = platform::TickCountMs();
  // 1 while the solve driver runs the problem.
  uint8_t m_bSolvingInProgress = 0;
  // Run control: the spin byte guarding it, the state (0 running, 1 paused,
  // 2 copy-moves request, 3 stop requested) and the worker it is aimed at (-1 all).
  uint8_t m_ControlSpin = 0;
  uint8_t m_ControlState = 0;
  int16_t m_shControlTarget = -1;
  // 1 while quick mode is off: repeated positions are not repaired in the register.
  uint8_t m_bQuickModeOff = 0;

  bool IsSquareMovedBeforeRoot(uint8_t square) const {
    for (int i = 0; i < m_nMovedSquares && i < 6; ++i)
      if (m_aMovedSquares[i] == square) return true;
    return false;
  }
};
