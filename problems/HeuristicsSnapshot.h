// The heuristic settings with which a search of a problem succeeded, kept to be
// applied again. The problem layer fills what the position and the problem hold;
// the work-area parameters are copied by handlers that the search layer installs.
#pragma once
#include <cstdint>

struct TChessboard;

struct THeuristicsSnapshot {
  uint8_t m_aBoard[64] = {};
  int8_t m_nSign = 0;  // +1 from a run of the start position, -1 from a reached position, 0 empty
  uint32_t m_nHeur = 0;
  uint32_t m_nHeurParams = 0;
  uint8_t m_nKeyLineFile = 255;
  uint8_t m_nKeyDiagonalFrom = 255;
  uint8_t m_nKeyDiagonalTo = 255;
  uint8_t m_bQuickModeOff = 0;
  int16_t m_shLookForQuickerMateDepth = -1;
  // The work area's heuristic parameters, as the installed handler copies them.
  uint8_t m_aWorkAreaParams[96] = {};

  bool IsEmpty() const { return m_nSign == 0; }
  // Fills the record from the position, its problem and (through the handler) its work area.
  void Take(const TChessboard* position, bool reachedPosition);
  // Writes the settings back: false for an empty snapshot or another start board (the
  // problem's quick-mode flag and quicker-mate depth are restored before that test).
  bool RestoreTo(TChessboard* position) const;
};

// Copies of the work-area part, installed by the search layer (null: not copied).
using THeuristicsWorkAreaCopy = void (*)(THeuristicsSnapshot* snapshot, TChessboard* position, bool restore);
void InstallHeuristicsWorkAreaCopy(THeuristicsWorkAreaCopy copy);
