// Whether a square is attacked by the moving side once a move is made, judged without making it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white move attacks a: it starts on a (not a pawn), uncovers a white line piece onto a
// (not a queen's move), or the moved man attacks a from its destination; a king only where
// Black does not attack a. The position is unchanged.
bool DoesWhiteMoveAttackSquare(TChessboard* position, const TMove& move, uint8_t a);
// The black move attacks a from its destination (a king always; a castling king through its
// rook), or, for any man but a queen, by opening a black line piece onto a.
bool DoesBlackMoveAttackSquare(TChessboard* position, const TMove& move, uint8_t a);
