// Whether one white rook has a move that Black cannot punish at once.
#pragma once

#include "board/Chessboard.h"

// White to move, a white rook on (file, rank): a move after which Black cannot take it, a move
// uncovering a white line piece onto the black king, or, in check, a capture of the checker or
// an interposition that Black cannot take. The position is unchanged.
bool HasWhiteRookSafeMove(TChessboard* position, int file, int rank);
