// The mate search core: post-move filters, level hand-off, quicker-mate look-ups, re-runs and root patterns.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// The heuristic filters after a white move (pass 1): false rejects the move.
bool ApplyPostMoveFilters(TChessboard* child);
// Level launch of a white node: -128 when the node is to search its candidates alone,
// otherwise the level's result.
int LaunchFindMateLevelIfDue(TChessboard* position, uint8_t count, TMove* moves, uint8_t bLookup,
                             uint8_t resumeModeAtEntry);
// A prepared or shared move list handed to the node (resume modes 1 to 3); false when none.
// *first receives the first index to search.
bool TakeOverResumedMoves(TChessboard* position, TMove* moves, uint8_t* count, int* first);
// Looks for a quicker mate at the child of a black reply.
bool LookForQuickerMateBySetting(TChessboard* position);
bool LookForQuickerMateUpTo2(TChessboard* position);
bool LookForQuickerMateUpTo3(TChessboard* position);
bool LookForQuickerMateUpTo4(TChessboard* position);
bool LookForQuickerMateUpTo5(TChessboard* position);
bool LookForQuickerMateUpTo6(TChessboard* position);
bool LookForQuickerMateUpTo7(TChessboard* position);
bool LookForQuickerMateUpTo8(TChessboard* position);
bool LookForQuickerMateUpTo9(TChessboard* position);
// The edge re-run patterns of the white and black nodes, and the guard re-run pattern.
bool IsEdgeRerunPatternWhite(TChessboard* position);
bool IsEdgeRerunPatternBlack(TChessboard* position);
bool IsGuardRerunPattern(TChessboard* position);
// The white node again with SH_KEEPKINGONTHEEDGE strict; its result when positive, else 0.
uint8_t RerunWithKeepKingOnTheEdge(TChessboard* position);
// One-colour play: every placement of a black bishop on a square of the played colour is mated.
bool TestMateWithBlackBishopOnEachSquare(TChessboard* position);
// The queen-pinned-rook pattern at the root: true with its key move in the work area's
// m_FoundMatingMove (when set there) or in *out.
bool TryQueenPinnedRookPattern(TChessboard* position, TMove* out);
// Judges a child of the root (Black to move) against the heuristics that constrain White's
// play: the heuristic bit that makes it doubtful, or 0.
uint32_t TestFirstMoveHeuristics(TChessboard* child);
