// Engine services of a problem's run: numbers for level workers, the mate-marker rule, the
// finished-worker count, the problem's heuristics keywords, square sets and the check of the
// expected order of White's first moves.
#pragma once
#include <atomic>
#include <cstdint>
#include <set>
#include <string>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

struct TChessProblem;

// The worker numbers given to level threads of one problem, with their own spin byte.
struct TWorkerNumberSet {
  std::set<uint16_t> m_Numbers;
  std::atomic<uint8_t> m_bSpin{0};
};
// The smallest number not below 1.5 times logicalProcessors that is not in the set yet; it is
// added to the set.
uint16_t AllocateWorkerNumber(TWorkerNumberSet* set, unsigned logicalProcessors);
// The same with the machine's logical processor count.
uint16_t AllocateWorkerNumber(TWorkerNumberSet* set);
// Gives a number back (the solve driver empties the whole set instead).
void ReleaseWorkerNumber(TWorkerNumberSet* set, uint16_t number);

// Whether the problem's mate marker applies to a position: 0 never, 1 always, 2 (or more) not
// in a pass with heuristics whose work area has relaxed them or runs the pass without them.
bool MateMarkerApplies(uint8_t marker, uint8_t pass, bool relaxedOrPassWithoutHeuristics);

// Counts one finished first-move worker of the problem under the process-wide worker-count lock.
void CountFinishedWorker(TChessProblem* problem);

// Number of 1 bits of a 64-bit value.
int CountBits64(uint64_t value);

// Reads a set of squares ("a1, b2 c3"): separators are blank, tab, line feed, carriage return,
// comma and the no-break space (byte 0xA0); a square is a file letter (either case) and a rank
// digit; repeated squares are kept once. Throws std::string "Error in ParseSetOfSquares: "
// followed by the text for a separator at the end of the text, any other character, or a
// letter and digit that are not a square.
TSquareList* ParseSetOfSquares(TSquareList* out, const char* text);

// Unblock guards a position keeps at most.
constexpr int MaxUnblockGuards = 8;

// Applies the problem's heuristics keywords (in bit order) to the position: "OFF" (any case)
// clears a heuristic, any other text sets it; the three king-confinement heuristics exclude
// each other (the last in bit order wins); the squares of SH_DONTLETFIGUREUNBLOCK become the
// unblock guards (files mirrored on a mirrored problem; at most MaxUnblockGuards are kept).
// Throws what ParseSetOfSquares throws.
void ApplyHeuristicsKeywords(const TChessProblem* problem, TChessboard* position);

// Checks White's ordered first moves against the problem's expected order: the first expected
// move out of place is marked (64 added to its squares) and every worker is asked to stop; with
// EXPECTEDSORTWHITEMOVESONLY the run stops after the check in any case. With a position, the
// moves are first ordered by the white-move sorter.
void CheckExpectedWhiteMoveOrder(TChessProblem* problem, const TMove* moves, int count, TChessboard* position);
