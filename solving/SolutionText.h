// The readable solution of a solved problem: every key move with the tree of Black's
// defences and White's continuations, and the solution-details log that holds it.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TChessProblem;

// Text size limit of a solution (MiB; 0 is taken as 1).
void SetSolutionTextLimitMb(uint64_t megabytes);
uint64_t SolutionTextLimitMb();
// The limit in bytes (tests and tools); 0 restores the MiB setting.
void SetSolutionTextLimitBytes(uint64_t bytes);

// The solution tree of the problem's key moves (the first moves found by the solve), one
// line per key beginning "1. ". Black's replies are printed at moves numbered below the
// problem's solution-details move count. A stop request of the problem ends every further
// node with " stopped"; a text beyond the size limit gets " max.file size exceeded".
std::string BuildSolutionDetails(TChessProblem* problem, const std::vector<TMove>& rootMoves);

// Rewrites the start of a text fragment moved to a line of its own so that it names its
// move number ("\n\t\t2. ..." and the rest).
std::string MakeFragmentStandalone(const std::string& text);

// White to move: White mates within plies plies (plies odd) on the rules alone.
bool WhiteMatesWithin(TChessboard* position, int plies);

// PrepareSolutionDescription: 0 no solution-details log, 1 written, 2 written and opened.
extern std::atomic<uint8_t> g_nPrepareSolutionDescription;

// The solution-details log: its file name and the whole text written into it.
std::string SolutionDetailsFileName(int32_t problemNumber, bool interactive, bool secondInstance, int processId);
std::string SolutionDetailsHeader(TChessProblem* problem, bool allSolutions);
// Builds the text and writes the log (the old log kept as ".log.BAK"); failures are silent.
// Returns the file name written.
std::string WriteSolutionDetails(const std::vector<TMove>& rootMoves, TChessProblem* problem, bool interactive,
                                 bool allSolutions);
