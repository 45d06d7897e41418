// White's answers worth trying in check when a move trial looks for a capture on one square and
// pressure on another.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white king's moves off the line between (file, rank) and a white line piece right behind
// the king (pseudo-legal; the line must be clear up to the square); out needs room for 8; the
// count.
uint8_t GenerateWhiteKingMovesUnmaskingSquare(const TChessboard* position, int file, int rank, TMove* out);
// White to move and in check, capture square C and target T: the king taking on C, king steps
// to T (leaving Black neither a check nor a safe move) or next to it, captures of a single
// checker by unpinned men that would bear on T from there, and king moves unmasking T. out
// holds MaxMoves; the count.
uint8_t CollectWhiteAnswersInCheck(TChessboard* position, int captureFile, int captureRank, int targetFile,
                                   int targetRank, TMove* out);
