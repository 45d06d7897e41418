// The engine's move in a game position: a one-ply choice scored by material, the opponent's
// best capture gain and, in the first moves of a game, centre control and development.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// Appends the best move of the side to move to moves (nothing when it has none; an equal move
// already in a unique list is not added again). Sets the position's pass to 2.
uint8_t ChooseEngineMove(TChessboard* position, TMoveVector* moves);
// Score of the position after the move, from the mover's point of view.
int32_t EvaluateEngineMove(TChessboard* child, const TMove& move);
// The best material gain of the side to move by captures (0 when nothing of the other side is
// en prise).
uint32_t WhiteCaptureGain(TChessboard* position);
uint32_t BlackCaptureGain(TChessboard* position);
// 1 when no piece of the colour (BlackBit or WhiteBit) is en prise, else 0.
uint8_t ArePiecesSafe(const TChessboard* position, PieceCode colour);
// Attackers in an attacker list that count: pinned ones and x-rays lined up behind a pinned
// x-ray attacker do not.
int EffectiveAttackerCount(const uint8_t* list, int length);
