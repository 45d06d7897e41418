// Pawn tests around a black reply (White to move, the parent the position before the reply):
// lost guards of promotion squares, pawns near the black king, and whether Black keeps a move
// with a unit other than the king.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The reply (the last move) gave up Black's only hold on the promotion square of a white pawn on
// the seventh rank, or left the promotion square of a pawn below its starting square unguarded.
bool DidLastMoveUnguardPromotionSquare(TChessboard* position);
// A white pawn at most two files from the black king, on its rank or up to two ranks below.
bool IsWhitePawnNearBlackKing(const TChessboard* position);
// A black pawn within three files and ranks of the black king that Black guarded before the
// reply and no longer guards.
bool HasBlackPawnLostDefenceNearKing(const TChessboard* position);
// Black keeps a move with a unit other than the king: two mobile units, or one White cannot take
// at once; a lone pawn also needs a way past a white king standing in front of it.
bool BlackHasLastingPieceMove(TChessboard* position);
