// Whether a side to move has a legal move that gives check (whether the checking man would be
// safe is not asked), and the queen and figure variants.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: a legal checking move (in check: a checking evasion).
bool HasBlackCheckingMove(TChessboard* position);
// Black in check: an evasion that gives check.
bool HasBlackCheckingEvasion(TChessboard* position);
// A black bishop, rook, queen or knight can give check by a move of its own (no pawns, king,
// castling or discovered checks).
bool CanBlackFigureGiveCheck(TChessboard* position);
// The black queen on the square has a legal checking move.
bool CanBlackQueenGiveCheck(const TChessboard* position, uint8_t square);

// The white twins.
bool HasWhiteCheckingMove(TChessboard* position);
bool HasWhiteCheckingEvasion(TChessboard* position);
bool CanWhiteQueenGiveCheck(const TChessboard* position, uint8_t square);
