// Questions about the position after one move, played in place on the caller's record (with
// the full bookkeeping of a trial move) and written back: the record is unchanged afterwards.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A black bishop, rook, queen or knight next to the black king that White does not cover (the
// king's square emptied for the test).
bool IsUnguardedBlackFigureNextToKingAfterMove(TChessboard* position, const TMove& move);
// After the move from `from` to `to` (a pawn reaching the last rank becomes a queen): Black can
// guard square safely.
bool CanBlackGuardSquareSafelyAfterMove(TChessboard* position, uint8_t square, uint8_t from, uint8_t to, uint8_t ignored);
// The distinct white figures guarding the black king's zone after the move.
uint8_t CountBlackKingZoneGuardsAfterMove(TChessboard* position, const TMove& move);
// Black attacks (file, rank) after the move with the board byte of emptied cleared.
bool IsSquareAttackedByBlackAfterMoveWithoutFigure(TChessboard* position, int file, int rank, const TMove& move,
                                                   uint8_t emptied);
// IsSoleGuardOfSquare with the board byte of emptied cleared (no counters touched).
bool IsSoleGuardOfSquareWithout(TChessboard* position, uint8_t target, uint8_t figureSquare, uint8_t emptied);
