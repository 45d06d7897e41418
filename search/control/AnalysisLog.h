// The moves logs of the search threads (one text file per problem and worker number in the
// current directory, "MovesLogger_problem<id>_thread<worker>.log") and PoorSWM.log, the list
// of mating white moves that the sorter had put far down.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSolverWorkArea;

// Deepest ply below the root that the logs write.
constexpr int MaxLoggedDepth = 600;

// A move line: made, the position's own last move (its id and, at White's first move, the
// pass); not made, a move from the position given apart.
void LogMove(const TChessboard* position, const TMove& move, bool made);
// The text, indented to the position's depth; never opens the log.
void LogText(const TChessboard* position, const char* text);
// A result line ("mate", "no mate", "doubtful" with its reason, ...); never opens the log.
void LogResult(const TChessboard* position, uint8_t result);
// Appends to PoorSWM.log the move at index of the sorted list.
void LogPoorSortedMove(const TChessboard* position, int index, const TMove* moves);
// Opens the moves log of the work area's worker number unless it is open already.
void OpenMovesLog(TSolverWorkArea* workArea);
