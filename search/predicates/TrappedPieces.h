// White pieces shut in by blocked white pawns.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white pawn with a black man right in front of it and none diagonally in front of it.
bool IsBlockedWhitePawn(const PieceCode board[64], int square);
// The white bishop on square cannot leave the border: every diagonal neighbour is a corner, a
// blocked white pawn, or a border square whose reflected square is a blocked pawn or from which
// the bishop is caught in turn.
bool IsWhiteBishopCaughtOnEdge(const TChessboard* position, uint8_t square);
// The white rook on square is shut in on its four lines: each ends at the border, at a blocked
// white pawn, at a black pawn or minor piece that Black holds, or passes only over squares that
// free black pawns hold (the white king walled in on the first rank closes a line too).
bool IsWhiteRookTrappedByPawns(const TChessboard* position, uint8_t square);
