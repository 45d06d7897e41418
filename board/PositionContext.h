// What the rules ask of the records around a position: the problem it belongs to
// and the solver work area that holds its board stack. Both records live in higher
// layers; the problem layer installs these answers before it makes its first record,
// so a position that points to a record always finds them. Without a record the
// answers are those of a bare position.
#pragma once
#include <cstdint>

struct TChessboard;
struct TChessProblem;
struct TSolverWorkArea;

struct TPositionContext {
  // The problem's facts about the position before its root.
  bool (*isSquareMovedBeforeRoot)(const TChessProblem& problem, uint8_t square);
  uint8_t (*rootEnPassantSquare)(const TChessProblem& problem);
  bool (*followsLineBeyondRoot)(const TChessProblem& problem);
  bool (*isQuickModeOff)(const TChessProblem& problem);
  // The problem's run: all solutions asked, being solved, its solution text being built,
  // the whole run being stopped.
  bool (*isAllSolutionsMode)(const TChessProblem& problem);
  bool (*isSolvingInProgress)(const TChessProblem& problem);
  bool (*isBuildingSolutionText)(const TChessProblem& problem);
  bool (*isWholeRunStopped)(TChessProblem& problem);
  // The work area's root position (null when unset) and board stack (null when none).
  TChessboard* (*rootPosition)(const TSolverWorkArea& area);
  TChessboard* (*boardStack)(TSolverWorkArea& area);
  // Clears the search's value of the ply a new child stands at.
  void (*clearPlyValue)(TSolverWorkArea& area, uint16_t pliesLeft);
  // The strict edge rule of SH_KEEPKINGONTHEEDGE with its almost-strict companion.
  bool (*keepsKingOnTheEdgeStrictly)(const TSolverWorkArea& area);
  // Nesting of the sorters and of the quicker-mate look-ups the work area's search is in.
  uint8_t (*sorterNesting)(const TSolverWorkArea& area);
  uint8_t (*quickerMateNesting)(const TSolverWorkArea& area);
  // The man on the square must stay in place while the single-queen mate is searched.
  bool (*isSingleQueenMateFrozen)(const TSolverWorkArea& area, uint8_t square);
};

// Installs the answers (the records' layer does it once; later calls change nothing).
void InstallPositionContext(const TPositionContext* context);
// The installed answers; null before the records' layer installed them.
const TPositionContext* PositionContext();
