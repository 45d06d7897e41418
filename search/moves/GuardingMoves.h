// Moves after which a side attacks a given square (the target), built from the board's
// geometry: the direct guards of a figure (it attacks the target from its new square) and its
// discovered guards (its leaving opens the line of a slider of its side). With the side's king
// in check the figure's legal moves are generated and judged one by one.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The moves of the black figure on square that guard target; out needs room for 27 moves.
uint8_t ListBlackMovesGuardingSquare(TChessboard* position, uint8_t square, uint8_t target, TMove* out);
// Whether that list would hold a move; buffer (MaxMoves moves) is scratch.
bool CanBlackFigureGuardSquare(TChessboard* position, uint8_t square, uint8_t target, TMove* buffer);
// The moves of all white figures that guard (file, rank), figure after figure from a1; figures
// shielding their king and the figure on the target are passed over. At most MaxMoves moves
// are written (the list stops there).
uint8_t ListWhiteMovesGuardingSquare(TChessboard* position, int file, int rank, TMove* out);
// The white figure on square has a move after which White attacks a square next to the black
// king (a white pawn on the black king's rank or above: false).
bool CanWhiteFigureGuardBlackKingZone(TChessboard* position, uint8_t square);
