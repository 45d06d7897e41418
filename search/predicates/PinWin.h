// Winning a black figure that stands on a line with its king by pinning it there, and the small
// white-move services the pin test leans on.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// CanWhiteWinPieceByPin: search/PositionProbes.h. White to move; the black figure on the square
// stands on a rank, file or diagonal with its king with nothing between (else false). True when
// a white rook, bishop or queen can pin it there and win it, or a white man on the line beyond
// it can step aside and uncover such a pin. The third argument is ignored.

// The white move from -> to (played in place, restored) leaves the white king attacked.
bool DoesWhiteMoveLeaveKingAttacked(TChessboard* position, uint8_t from, uint8_t to);
// The white pawn move onto square: a capture of a black man diagonally, else a push or a
// double step onto an empty square; pins respected; flags 12 on the eighth rank. From and to
// 0 when there is none.
TMove FindWhitePawnMoveOntoSquare(const TChessboard* position, uint8_t square);
// The white line or diagonal mover uncovered by the move towards square, on the line through
// the move's from-square (the squares from there to square empty); 255 when none.
uint8_t FindWhiteSliderUncoveredByMove(const TChessboard* position, const TMove& move, uint8_t square);
