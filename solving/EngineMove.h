// The engine-move thread: plays the engine's move of a game position (chosen by the engine
// services' ChooseEngineMove).
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;

// The engine-move thread's body: chooses and reports the move of a game position (a second
// call while one runs does nothing). Returns the move text, empty when nothing was played.
std::string RunEngineMoveThread(TChessProblem* problem, TChessboard* position);
