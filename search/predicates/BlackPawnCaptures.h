// Black pawn captures under their pins, and whether the white knights alone guard a square
// next to the black king. (Whether a black pawn has any move: board/RuleServices.h.)
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black pawn on square takes a white man other than the king diagonally ahead (the a-file
// side first), its pin allowing; no en passant.
bool CanBlackPawnCaptureOnDiagonal(const TChessboard* position, uint8_t square);
// Some black pawn takes a white man (the king included) diagonally ahead, its pin allowing.
bool CanBlackPawnCaptureWhiteFigure(const TChessboard* position);
// Each white knight near the black king is the only white attacker of one of the squares its
// geometry to the king selects; true without white knights.
bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard* position);
// The guard list is in use and a black pawn that can move stands where it would free a recorded
// black figure: a knight's move from a knight, diagonally next to a bishop, next to a rook on its
// file or rank, next to a queen.
bool IsRecordedBlackFigureReleasableByPawn(const TChessboard* position);
