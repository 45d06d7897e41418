// One-shot requests of the window to a running search (copy the line under analysis, skip,
// swap or shift the move under analysis) and the message with the main settings of the
// current analysis.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

struct TChessProblem;

// The move the user picks for "Skip to..." (from = to: cancelled). Null: no chooser, which
// counts as cancelled.
using TMoveChooser = TMove (*)();
void SetMoveChooser(TMoveChooser chooser);

// The level 599 stands for the whole line.
bool RequestCopyMovesMade(int16_t pliesLeft, int16_t worker);
// operation 0 skip, 1 swap with the next move, 2 shift to the end; count 1 or 5, below 1:
// skip to a move the user chooses.
bool SkipAnalysedMoves(int16_t pliesLeft, int16_t worker, uint8_t operation, int8_t count);
void ShowSkipFailedMessage();
// The text of the settings message for a running problem.
std::string AnalysisSettingsText(TChessProblem* problem);
void ShowAnalysisSettings();
