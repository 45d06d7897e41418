// Services of other subsystems that the solving passes call and that no other header
// declares yet. Those whose owners are not built have temporary bodies in
// search/pending.cpp that never claim a proof: nothing proven, nothing pruned, every
// first move searched.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// ---- Heuristics ---------------------------------------------------------------------
// Root preparation of a pass (heuristic selection, probes, ordering): the new count; the
// first *known entries of the list are proven key moves.
uint8_t PrepareSolvingPass(TChessboard* root, uint8_t count, TMove* moves, uint8_t* known);
// Steps of the relaxation that TryRelaxSpecialHeuristics would still take, on a saved copy:
// out[0] all steps, out[1] the steps with a negative result.
void CountPossibleRelaxations(TChessboard* position, int32_t out[2], int unused);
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
// Removes from the list every move held in listed; the new count.
uint8_t RemoveListedMoves(uint8_t count, TMove* moves, const TMoveVector* listed);

// ---- Mate search ----------------------------------------------------------------------
// The queen-pinned-rook pattern at the root: true with its key move in the work area's
// m_FoundMatingMove (when set there) or in *out.
bool TryQueenPinnedRookPattern(TChessboard* position, TMove* out);
// Judges a child of the root (Black to move) against the heuristics that constrain White's
// play: the heuristic bit that makes it doubtful, or 0.
uint32_t TestFirstMoveHeuristics(TChessboard* child);
// Small-depth forced-mate solver (White to move); true on a mate.
bool FindMateInFewMoves(TChessboard* position);
// The root-worker entry node of the problem's FindForcedMate stage for the first move
// recorded in the work area, in the member of the work area's verification mode (1, 0 or
// 255); non-zero when it proves mate.
uint8_t SelectRootWorkerEntryDispatcher(TChessboard* position);
// The root-worker entry dispatcher member for VerifyHeuristics verify (1, 0 or 255).
uint8_t RootWorkerEntryDispatcher(TChessboard* position, uint8_t verify);

// Legal first moves that give check or pass the promising-move tests (thread proposal).
uint8_t CountPromisingFirstMoves(TChessboard* position, uint8_t count, const TMove* moves);
// The single-queen mate search of the variant in the work area; 1 with its key moves in the
// work area's found moves.
uint8_t SearchSingleQueenMate(TChessboard* position);

// ---- Position tests -------------------------------------------------------------------
// SH_SEASNAKE: the move belongs to the problem's move set (an empty set holds every move).
bool IsMoveInProblemMoveSet(const TChessboard* position, const TMove& move);
// Tests of the separated-black-bishop lift on the White knights.
bool AreWhiteKnightsClearOfBlack(const TChessboard* position);
bool AreWhiteKnightsNearKing(const TChessboard* position);
// White pawns that can advance (thread proposal).
uint8_t CountMobileWhitePawns(const TChessboard* position);
