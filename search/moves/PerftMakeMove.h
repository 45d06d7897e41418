// Move-path enumeration through the make-move routines on the board stack: every
// pseudo-legal move of the generators is made with MakeWhiteMove / MakeBlackMove, and a
// move counts when it is made (a black move also when White can no longer mate).
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "board/Chessboard.h"

// The pseudo-legal moves of the side to move, every piece's generator in square order.
int GeneratePseudoLegalMoves(TChessboard* position, TMove* out);
// The child of position after move, in its board-stack slot; null when the move is refused.
TChessboard* MakeChildByMakeMove(TChessboard* position, const TMove& move);

uint64_t PerftByMakeMove(TChessboard* position, int depth);
std::vector<std::pair<TMove, uint64_t>> PerftDivideByMakeMove(TChessboard* position, int depth);
// Calls visit on every node of the tree down to depth (the root included).
void WalkTreeByMakeMove(TChessboard* position, int depth, const std::function<void(TChessboard*)>& visit);
