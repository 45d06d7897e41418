// Safe captures and the exchange on the piece White has just moved.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: a legal capture Black cannot simply retake; with square other than 255 the
// capture must land on it or leave it covered with no acceptable black answer.
uint8_t HasWhiteSafeCapture(TChessboard* position, uint8_t square);
// After the capture the square stays covered and Black has no acceptable evasion (as built:
// only when Black has no legal evasion at all).
uint8_t IsSafeCaptureUnanswerable(TChessboard* position, uint8_t square, const TMove& capture);
// Black to move: every legal reply leaves White a safe capture.
uint8_t DoesEveryBlackReplyAllowSafeCapture(TChessboard* position);
// After White's move: 1 when the exchange on the moved piece goes against White, else the
// answer of the other-figure test.
uint8_t IsMovedWhitePieceLost(TChessboard* position);
