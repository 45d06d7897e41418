// White moves that would pin a black man against its king.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black man on (file, rank): on a diagonal with its king (not a bishop or queen), moves of
// white queens and bishops onto the open squares beyond it, pawn promotions (queen, bishop)
// there, and the moves of a white man on that diagonal that unmask a white bishop or queen
// behind it; on the king's file or rank (not a rook or queen; a pawn on the king's file only
// when it is blocked and could capture) the same with rooks and queens (promotions to queen,
// rook). Then castling that brings a rook onto the d- or f-file below the man and its king.
// The white line pieces come from the tracked squares (Tracked) or from a scan of the board;
// both list the same moves. The count written; the position is not changed.
uint8_t ListWhitePinningMoves(const TChessboard* position, TMove* out, int file, int rank);
uint8_t ListWhitePinningMovesTracked(const TChessboard* position, TMove* out, int file, int rank);
