// The position solver: a verdict for the position a black reply leaves (White to move) before
// the search spends effort on it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Verdicts (one byte; the positive ones refute White's line).
constexpr int8_t SolverSearch = 0;       // no rule decided: search the reply
constexpr int8_t SolverDoubtful = 1;     // the reply breaks an assumed pattern
constexpr int8_t SolverNoMate = 2;       // White cannot mate in the moves left
constexpr int8_t SolverSettled = -2;     // White mates this reply at once (0xFE)
constexpr int8_t SolverLowerScore = -1;  // search the reply with a lowered score (0xFF)

// Reasons the logging form records (besides the bit of the heuristic that decided).
constexpr int32_t ReasonRookOrNothing = -2;
constexpr int32_t ReasonLoneMinorNoBlocker = -3;
constexpr int32_t ReasonLoneMinorFreeKing = -4;
constexpr int32_t ReasonLoneMinorLooseFigures = -5;
constexpr int32_t ReasonMinorsKingFarFromEdge = -6;
constexpr int32_t ReasonTwoKnightsKingFar = -9;
constexpr int32_t ReasonBishopKnightKingFar = -10;
constexpr int32_t ReasonTwoBishopsKingFree = -11;
constexpr int32_t ReasonMinorsAgainstRook = -12;
constexpr int32_t ReasonQueenAgainstQueen = -13;
constexpr int32_t ReasonMateInOneAtLastPly = -15;

// position: White to move after Black's reply (m_pParent the position before it); reply: the
// reply's record in the caller's list, or null. The board stack needs a free slot at the
// position's remaining plies.
int8_t SolvePositionDispatcher(TChessboard* position, TMove* reply);
// The same verdicts; records the reason of a verdict 1 or 2 (and of the one-ply mate) in the
// work area's m_nDoubtfulReason unless custom logging is on.
int8_t SolvePositionDispatcherLogged(TChessboard* position, TMove* reply);

// The global rules alone: 0 none applies, else the verdict (1 or 2) with its reason.
int8_t ApplyMateImpossibleRules(TChessboard* position, int32_t* reason);
