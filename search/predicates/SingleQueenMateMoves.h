// Move ordering and the black node of the single-queen-mate search: White's queen herds the
// black king onto a target square (variant 0) or into a corner (variant 1) while every other
// black man stays blocked. The white nodes live in search/solvers/SingleQueenMate.h; the
// black node, the white ordering and the pawn test are declared in search/PositionTests.h.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: scores the replies (nearest the target first) and sorts them in place.
// -1 when the node fails at once (a reply White cannot mate after, a repetition, or a
// legal move of a man the variant does not allow); otherwise the number of legal replies.
int OrderSingleQueenMateBlackReplies(TChessboard* position, uint8_t count, TMove* replies, uint8_t target);
// The corner of variant 1 that the queen drives the black king into: of the corners a1, a8,
// h8, h1 whose surroundings the king cannot use, the nearest one; 255 none.
uint8_t ChooseSingleQueenMateCorner(TChessboard* position);
