// Shallow mate solvers of the position solver and the node tests: an exhaustive first white
// move and black reply, then forcing second moves only. True proves a forced mate within the
// reach; false proves nothing beyond the no-mate count they file (3 plies).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// ---- Register steps --------------------------------------------------------------------------
// The 64 board bytes stand for the position (no open en passant, castling rights as the board
// suggests them); a position without parent always does.
bool IsPositionKeyedByBoard(const TChessboard* position);
// 1 a mate within min(plies left, reach) is known, 0 its absence is known, 254 no answer.
uint8_t ProbeRegisterForMate(TChessboard* position, uint16_t reach);
// A verdict of the position may be filed.
bool MayStoreInRegister(const TChessboard* position);
// Files a verdict of count plies (the register keeps the smallest mate and largest no-mate count).
void StoreSolverResult(TChessboard* position, uint16_t count, bool mate);

// ---- Solvers (White to move) -----------------------------------------------------------------
// Reach 9 plies: a forcing second move against every reply, one left-over check by a piece that
// a pawn capture answers. Callers pass at least 6 plies, a copy capped at 9 with more.
bool IsMateInFive(TChessboard* position);
bool IsMateInFiveWithoutLookup(TChessboard* position);
// Reach 5 plies: the same without the deeper look and without a left-over reply.
bool IsMateInThreeExtended(TChessboard* position);
