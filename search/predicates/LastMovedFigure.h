// Tests on the man that made the last move, and the white promotion tests they use.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The man that made the last move can be won (a black figure: staged exchange test; a white
// one: attacked and undefended).
bool IsLastMovedFigureHanging(TChessboard* position);
// White wins the man on the last move's destination by capture.
bool CanWhiteWinLastMovedFigure(TChessboard* position);
// After a white pawn move: Black wins that pawn (en passant or on its square).
bool IsMovedWhitePawnLost(TChessboard* position);
// After a black move from the 6th or 7th rank: a white pawn promotes on an 8th-rank square a
// knight's move from the vacated square.
bool CanWhitePromoteWhereLastMoverGuarded(TChessboard* position);
// Queen on f7 (c7), pawn on g7 (b7) against the king on h7 (a7), the white king near.
bool IsQueenPawnMatePatternOnSeventh(const TChessboard* position);
// White is in check from the same black queen for the third move running.
bool HasBlackQueenCheckedThreeTimes(const TChessboard* position);

// The white pawn on c moves to t on the 8th rank without losing the new man.
bool CanWhitePawnPromoteOnSquare(TChessboard* position, uint8_t c, uint8_t t);
// With the man on q lifted (the white check square brought up to date), a white pawn promotes.
bool CanWhitePawnPromoteWithout(TChessboard* position, uint8_t q);
