// The engine's move in a game position: a one-ply search scored by material, the opponent's
// best capture gain and, in the opening, centre control and development. The engine-move
// thread plays it.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;

// Appends the best move of the side to move (the first of equal scores); nothing when there
// is no playable move. The answer carries no meaning.
uint8_t ChooseEngineMove(TChessboard* position, TMoveVector* moves);
// Score of a move from the mover's side, on the position after it.
int32_t EvaluateEngineMove(TChessboard* child, const TMove& move);
// The best material gain of the side to move by captures (0 when nothing is en prise).
uint32_t WhiteCaptureGain(TChessboard* position);
uint32_t BlackCaptureGain(TChessboard* position);
// No piece of the colour (BlackBit or WhiteBit) is en prise.
uint8_t ArePiecesSafe(const TChessboard* position, PieceCode colour);
// Attackers that count: pinned ones and x-rays behind a pinned x-ray do not.
int EffectiveAttackerCount(const uint8_t* list, int count);

// The engine-move thread's body: chooses and reports the move of a game position (a second
// call while one runs does nothing). Returns the move text, empty when nothing was played.
std::string RunEngineMoveThread(TChessProblem* problem, TChessboard* position);
