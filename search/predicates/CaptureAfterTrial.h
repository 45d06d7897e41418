// After a trial move played in place, can Black take the man on a square? The position is
// unchanged afterwards.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The check square as the trial move left it; the black king takes only when checked by a man
// on another square (then only it can take: an adjacent square White does not cover).
bool CanBlackCaptureOnSquareAfterMove(TChessboard* position, uint8_t square, const TMove& move);
// The same with the black king's checkers counted afresh after the move.
bool CanBlackCaptureOnSquareAfterMoveRechecked(TChessboard* position, uint8_t square, const TMove& move);
// Checkers counted afresh; the black king may also take when not in check; a capture must
// leave White without a mate in one.
bool CanBlackCaptureOnSquareAvoidingMateAfterMove(TChessboard* position, uint8_t square, const TMove& move);
