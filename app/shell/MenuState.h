// Which commands of the menu bar are enabled in a given state of the program
// and of the current problem.
#pragma once
#include <map>

namespace tavrel::app {

// What the state table reads; filled by the window from the program's state.
struct TMenuStateInput {
  bool currentProblemRunning = false;   // the current problem is being solved
  bool regressionTestRunning = false;
  int showWholeSolution = 0;            // 0 off, 1 running, 2 being stopped
  bool blackMatedOnShownBoard = false;  // Black to move and mated on the shown board
  int variantAnimation = 0;             // 0 none, 1 running, 2 being stopped
  bool boardIsStart = true;             // the shown board is the problem's starting board
  bool nextMovesAvailable = false;      // the redo list is not empty
  int remainingPlies = 1;
  int pliesAtRoot = 1;
  bool pausedAll = false;               // run state paused for all workers
  int peekThread = -1;
  bool hasVariants = false;
  bool hasMainVariant = false;          // a variant named the main variant in the current language
  bool pinnedRegister = false;
  bool modified = false;
  bool canUndo = false;
  bool canRedo = false;
  bool searchResultsAvailable = false;
  bool isFirstProblem = true;
  int viewHistoryIndex = -1;
  int viewHistorySize = 0;
  bool hasCurrentProblem = true;
};

// Enabled (true) or greyed (false) for every command whose state depends on the input.
std::map<int, bool> ComputeMenuStates(const TMenuStateInput& in);

}  // namespace tavrel::app
