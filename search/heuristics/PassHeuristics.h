// Heuristics of a solving pass: root preparation and relaxation between passes.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// Root preparation of a pass (heuristic selection, probes, ordering): the new count; the
// first *known entries of the list are proven key moves.
// 0 when the position is without mate, or the user cancelled the heuristics prompt (the
// problem's m_bSolvingCancelled set and a stop of every worker requested). A failure of the
// preparation is thrown as a ChessException.
uint8_t PrepareSolvingPass(TChessboard* root, uint8_t count, TMove* moves, uint8_t* known);
// Black has the king alone and White only the king and bishops on squares of one colour.
bool IsTriviallyWithoutMate(const TChessboard* root);
// Steps of the relaxation that TryRelaxSpecialHeuristics would still take, as a dry run: out[0]
// all steps, out[1] the steps with a negative result (a stage raised). With the flag the run
// ends after a step that leaves neither edge heuristic on. The position record and the work
// area's search state are as before the call.
void CountPossibleRelaxations(TChessboard* position, int32_t out[2], int stopWhenEdgeHeuristicsOff);
// With SH_SINGLEQUEENMATE: adds the moves of the single-queen-mate analysis; true when it did.
bool CollectSingleQueenMateMoves(TChessboard* position, TMoveVector* solutions);
// In the preliminary FindForcedMate mode replaces the edge heuristics by SH_KEEPKINGWITHINEXTEDGE.
void RelaxEdgeHeuristicsForPreliminaryFFM(TChessboard* position);
// Relaxes the active heuristics one step: non-zero when relaxed (negative: a step that only
// raised the FindForcedMate stage), 0 when nothing is left, with m_nHeur and m_nHeurParams 0.
int32_t TryRelaxSpecialHeuristics(TChessboard* position);
// Clears SH_KEYWHITEFIGURE and SH_FINDFORCEDMATE, recomputing m_nHeurParams.
void ClearFfmAndKeyFigureHeuristics(TChessboard* position);
// May replace SH_KEEPKINGONTHEEDGE by SH_ASSERTBLACKKINGSURROUNDED; whether it did.
bool SwitchEdgeToSurroundHeuristic(TChessboard* position);

// The clock of the time-dependent relaxation step (milliseconds); null restores the tick counter.
using RelaxationClock = uint64_t (*)();
RelaxationClock SetRelaxationClock(RelaxationClock clock);
// Where the time-dependent step writes its program-log line (null: nowhere).
using RelaxationLogSink = void (*)(const std::string& line);
RelaxationLogSink SetRelaxationLogSink(RelaxationLogSink sink);
// The setting TryRelaxSpecialHeuristicsLog: each relaxation writes a line before and after to
// TryRelaxSpecialHeuristics.log in the current directory.
extern bool g_bTryRelaxSpecialHeuristicsLog;
void LogRelaxation(const TChessboard* position, bool before);
// Moves each move of the list (from, to, promotion) that also stands in listed to the front,
// from the second place on; the first move is never examined.
void MoveListedMovesToFront(uint8_t count, TMove* moves, const TMove* listed, uint8_t listedCount);
// The black bishop, rook, queen or knight on square is held in place by the guard-figure rules
// of its kind (a knight: every neighbour holds a black man); false for a king, a pawn or an
// empty square. kingFlag: the black king counts as a blocker; testFlag: run the kind's search.
bool IsBlackPieceBlocking(TChessboard* position, uint8_t square, uint8_t kingFlag, uint8_t testFlag);
// The black queen (rook, bishop) on (file, rank) is trapped by the heuristics' rule; the two
// sets are scratch space of the test; the bishop test takes a mode (1 for the placement tests).
bool IsBlackQueenTrapped(TChessboard* position, int file, int rank, TSquareSet* scratch1, TSquareSet* scratch2);
bool IsBlackRookTrapped(TChessboard* position, int file, int rank, TSquareSet* scratch1, TSquareSet* scratch2);
bool IsBlackBishopTrapped(TChessboard* position, int file, int rank, TSquareSet* scratch1, TSquareSet* scratch2,
                          uint8_t mode);
