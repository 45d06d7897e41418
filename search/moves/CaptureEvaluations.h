// Material evaluations around a move: captures, promotions and replies that lose a piece.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The most valuable white piece Black can capture now: pair[0] value, pair[1] square;
// {0, 255} when none.
void FindBestBlackCapture(TChessboard* position, uint8_t pair[2]);
// The best gain of a black pawn on rank 2 promoting; 0 when none.
uint8_t FindBestBlackPromotionGain(TChessboard* position);
// Black to move: every examined legal reply is a quiet move after which White wins a piece.
bool DoesEveryBlackReplyLosePiece(TChessboard* position);
// White to move: White can legally take a black figure without leaving another white figure
// capturable.
bool CanWhiteWinBlackPieceSafely(TChessboard* position);
// White to move: the white captures after which White threatens mate in one; returns the count.
uint8_t ListWhiteCapturesThreateningMate(TChessboard* position, TMove* out);
// 0 when the move is illegal, else 1 or whether Black can then check or pin.
uint8_t CanBlackCheckOrPinAfterMove(TChessboard* position, const TMove& move);
