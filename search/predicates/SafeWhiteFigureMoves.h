// Whether one white figure has a move after which Black cannot simply win it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Rook or queen along rank and file. Honours a check of the white king (interpositions,
// capture of the checker) and counts a move that uncovers a check of the black king.
bool HasSafeWhiteLineMove(TChessboard* position, int file, int rank);
// Bishop or queen along the diagonals; a check of the white king is not looked at.
bool HasSafeWhiteDiagonalMove(TChessboard* position, int file, int rank);
// Knight jumps; a check of the white king is not looked at.
bool HasSafeWhiteKnightMove(TChessboard* position, int file, int rank);
