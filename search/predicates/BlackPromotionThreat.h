// Whether a black pawn on the 2nd rank promotes on Black's next move, and White's moves that
// bring a piece to bear on a 1st-rank square in time.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White's moves after which a white piece attacks the 1st-rank square of file: direct moves of
// the piece onto a square that sees it, and moves of a piece that unmask a white line piece
// behind it. The king and a piece on the square itself never move; a piece shielding its king
// from a black line piece is left out; in check only legal moves. out holds MaxMoves.
uint8_t GenerateWhiteMovesGuardingFirstRankSquare(TChessboard* position, int file, TMove* out);
// One of those moves lands where Black cannot capture the moved piece (its origin lifted).
bool HasWhiteSafeMoveGuardingFirstRankSquare(TChessboard* position, int file);
// With the man on lifted taken off, White controls (file, rank): the white king next to it on a
// square Black does not attack (white king lifted), or an unpinned white piece attacks it.
bool DoesWhiteControlPromotionSquareWithout(TChessboard* position, int file, int rank, uint8_t lifted);
// A black pawn on the 2nd rank with an empty square below promotes on Black's next move. Black
// to move: a pawn not pinned off its file. White to move: White can neither take the pawn nor
// control or guard the promotion square in time.
bool CanBlackPawnPromoteNextMove(TChessboard* position);
