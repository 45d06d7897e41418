// Questions about the position after one move, played in place on the
// caller's record and written back from a copy: the record is unchanged after.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

bool CanWhiteCaptureAfterBlackMove(TChessboard* position, uint8_t square, const TMove& move);
bool CanMovedPieceBeCaptured(TChessboard* position, uint8_t square, const TMove& move);
bool CanBlackCaptureAfterWhiteMove(TChessboard* position, uint8_t square, const TMove& move);
bool FindBlackAttackerAfterMove(TChessboard* position, int file, int rank, uint8_t* result, const TMove& move);
bool IsSquareAttackedByBlackPiecesAfterMove(TChessboard* position, int file, int rank, const TMove& move);

// Plays the move in place with the bookkeeping, king squares, check squares and
// last move brought up to date (the first steps of every trial). Returns whether the move is
// legal; an illegal move is played all the same with the check squares left as they were.
bool PlayTrialMove(TChessboard* position, const TMove& move);
