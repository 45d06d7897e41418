// Whether a black man attacks a square from the destination of a move not yet made, and the
// black moves after which the moved man attacks a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The man moved by the black move attacks square from the move's destination: a king by
// adjacency, a pawn diagonally downward, a slider along a line free once it has left its square,
// a knight by a jump. A move onto square itself attacks nothing.
bool DoesMovedManAttackSquare(const TChessboard* position, uint8_t square, const TMove& move);
// The legal black moves, of men other than the one on excluded and not frozen by a pin, after
// which the moved man attacks (file, rank); written to out (MaxMoves room), their count.
uint8_t ListBlackMovesToAttackSquare(TChessboard* position, int file, int rank, TMove* out, uint8_t excluded);
