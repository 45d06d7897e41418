// The plain recursive mate search: the white-to-move node FindMateAtDepth and the
// black-to-move node IsMateAtBlackNode call each other two plies at a time.
//
// Results (one byte): 1 mate within the remaining plies, 0 no mate, 255 doubtful (no mate
// found, but heuristics restricted the search), 254 undetermined, 253 (or another value below
// -2 as a signed byte) the verdict depends on a position repeated higher in the line, 252 end
// of FindForcedMate depth. Callers read the byte as signed: positive mate, 0 no mate, negative
// undecided. A TUnwindToPly may pass through both nodes.
//
// A search runs on positions of one work area: a root made with InitChessboard (with a work
// area) and SetUpStartPosition, its problem in m_pProblem, m_nHeur / m_nHeurParams set (0 for
// no heuristics) and m_nPass 1 (with heuristics) or 2 (without). Children are made in the board
// stack (slot = the parent's remaining plies).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: does White mate within m_shPliesLeft plies under the position's heuristics?
// bLookup 0 skips the register look-up, the mate-in-two pre-test and the ancestor probe. The
// node may switch heuristics off in its own position (for its subtree).
uint8_t FindMateAtDepth(TChessboard* position, uint8_t bLookup);
// Black to move: is every legal reply mated within the remaining plies?
uint8_t IsMateAtBlackNode(TChessboard* position);
// The black node first with SH_KEEPKINGONTHEEDGE in its strict form; when that finds no
// mate, again with the position's own heuristics. The position's Heur, HeurParams and the
// work area's strict flag are unchanged afterwards.
uint8_t RerunBlackNodeWithKeepKingOnTheEdge(TChessboard* position);

// Heuristics are in force at the position (pass 1, no safe mode, no strict edge form with
// a single white piece, no SH_FINDFORCEDMATE).
bool AreHeuristicsInForce(const TChessboard* position);
// The periodic look-up of a deep node's ancestors in the temporary register: throws the
// unwind to an ancestor found decided within reach, or asks for it by a stop of this worker.
void ProbeAncestorsInTempRegister(TChessboard* position);
// A stop is pending for the position's worker (state StopRequested aimed at it or at all).
bool IsStopPendingForMe(const TChessboard* position);
// The position (just made by a move) repeats a position higher up in the line: the last four
// plies and every ply in between neither moved a pawn nor captured, and the board and the
// castling state are equal. The repeated position has remaining plies of the same parity, at
// most maxPlies and not 0. Null when there is none.
const TChessboard* FindRepeatedPosition(const TChessboard* position, uint16_t maxPlies);
