// The heuristics dialog's controls turned into the heuristics of a position: each
// group checked and stored in order; the first failing check names its fault.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/Chessboard.h"

namespace tavrel::app {

// The dialog's controls by id: check boxes and radios, and the texts of edit fields.
struct THeuristicsControls {
  std::map<int, bool> checked;
  std::map<int, std::string> text;
  bool Checked(int id) const {
    auto it = checked.find(id);
    return it != checked.end() && it->second;
  }
  // The field's text, at most maxLength characters, cut of blanks.
  std::string Text(int id, size_t maxLength = 7) const;
};

// What the dialog sets beyond the position's heuristic bits.
struct THeuristicsSettings {
  uint8_t edgeInclCorner = 0, edgeStrict = 0, edgeAlmostStrict = 0, extEdgeStrict = 0, surroundedStrict = 0;
  int8_t cornerDistance = 0;  // squares when positive, king moves when negative
  uint8_t relaxExtEdgeOnly = 0, skipDeferIfBalanceFixed = 0, autoDynamicRelax = 0, relaxOnAdvancedPawn = 0;
  uint8_t relaxOnCaptures = 0, relaxCountsPawns = 0;
  uint16_t deferCheckMoves = 0;
  uint8_t dontLoseOption = 0;
  uint8_t mainDiagonalFigure = 255;
  uint8_t promotedStrict = 0, applyUnblockGuardsDynamically = 0;
  std::vector<uint8_t> unblockGuards;
  uint8_t unblockGuardPawn = 0, unblockGuardsSet = 0;
  uint8_t keyFigureSquare = 255, keyPinnedSquare = 255, keyFigureIsRook = 0;
  uint8_t skipPassive = 0;
  uint8_t keyLineFile = 255;
  uint16_t keyDiagonal = 0xFFFF;
  uint8_t seaSnakeChosen = 0, approach = 255, turnBack = 255, pendulum1 = 255, pendulum2 = 255;
  std::vector<TMove> seaSnakeFirstMoves;
  uint8_t seaSnakeWithoutFirstMoves = 0;
  std::vector<TMove> zugzwangMoves;
  uint8_t letRelaxHeuristics = 0, heuristicsFallback = 0, runPass2 = 0;
  uint8_t heuristicsStage = 0, ffmInitialStage = 0, ffmRelaxations = 0;
  uint8_t ffmKingZoneCaptures = 0, ffmPreliminary = 0, ffmCycleTwice = 0;
  int8_t ffmWithOtherHeuristics = -1;
  int16_t quickerMateDepth = -1;
};

// Square of a field ("e4", or "Be4" with a piece letter that is not examined); 255 for an
// empty field when allowed; 254 after a message "Invalid piece (label)".
uint8_t ReadSquareField(const THeuristicsControls& controls, int id, const std::string& label, bool emptyAllowed,
                        std::vector<std::string>* messages);

// Reads the controls into position (its heuristic bits, guards, pass, parameters) and
// settings. False at the first failing check; messages receive the texts shown (a note
// may be shown on success too).
bool ValidateHeuristics(TChessboard* position, const THeuristicsControls& controls, THeuristicsSettings* settings,
                        std::vector<std::string>* messages);

// The English tooltip of a control of the heuristics dialog; null for one without.
const char* HeuristicsDialogTip(int id);

// The dialog's "Show": the controls stored as OK stores them, then the passes the run
// would go through, the relaxations walked on position (its first pass put back after).
// False (messages hold the reason) when a check failed or no heuristic is selected; text
// receives the list.
bool DescribeSelectedHeuristics(TChessboard* position, const THeuristicsControls& controls, THeuristicsSettings* settings,
                                std::string* text, std::vector<std::string>* messages);

}  // namespace tavrel::app
