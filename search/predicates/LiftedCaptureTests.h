// What one side could capture with one or two men off the board, and the best black figure
// White can take now. Every lift is undone, the check squares restored, before return.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// HasUnpinnedBlackAttackerWithSquaresLifted lives with the position probes.
// With the man on lifted off the board (check squares recomputed for a discovery): a black
// piece other than the king, or en passant, takes on (file, rank); in check from another man
// only the black king's capture of an uncovered neighbour counts.
bool CanBlackPieceCaptureOnWithout(TChessboard* position, int file, int rank, uint8_t lifted);
// With the men on a and b off the board and White's check set aside: the white king (onto an
// unattacked neighbour), a white piece or en passant takes on (file, rank).
bool CanWhiteCaptureOnWithoutTwo(TChessboard* position, int file, int rank, uint8_t a, uint8_t b);
// The value (knight and bishop 3, rook 5, queen 9) of the best black figure White can take at
// once; in check the king's captures and the checker's capture; 0 when none.
uint8_t MaxCapturableBlackPieceValue(TChessboard* position);
