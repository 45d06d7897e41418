// The first move of a mate in two.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;
struct TCountedMoveSet;

// White to move: the first move of a mate in two, else the all-zero move (from 0, to 0, flags 0).
TMove* FindMateInTwoMove(TChessboard* position, TMove* move, TMove* list, uint8_t count);
