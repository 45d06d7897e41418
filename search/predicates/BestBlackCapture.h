// The most valuable white figure near the black king that Black can win at once.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Byte 0 the figure's value, byte 1 its square; {0, 255} when none.
struct TBestCapture {
  uint8_t m_nValue;
  uint8_t m_nSquare;
};

// The white bishops, rooks, queens and knights bearing on the black king's surroundings that
// Black can take without a white defender of the square (in check from elsewhere: by the king
// alone); the most valuable, the first on a tie.
TBestCapture* FindBestBlackCaptureNearKing(TChessboard* position, TBestCapture* result);
// The same after the white move, played in place and taken back; the position is unchanged.
TBestCapture* FindBestBlackCaptureAfterMove(TChessboard* position, TBestCapture* result, TMove move);
