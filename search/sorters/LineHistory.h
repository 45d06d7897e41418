// Tests along the line of positions that led to a position: repetitions with Black's castling
// state, tempo indicators, board-determined positions, and the seventh-rank promotion tests of
// the white-move evaluation.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The move that led to x keeps the position reversible: no pawn on its destination, and
// nothing was captured there (a pass counts as reversible).
bool IsReversibleMove(const TChessboard* x);
// Black's castling rights 0 to 3 (2 queen side, 1 king side) judged against the search root.
uint8_t BlackCastlingRightsOf(const TChessboard* x);
// Equal boards of x and an earlier y carry the same castling state.
bool HaveSameCastlingState(const TChessboard* x, const TChessboard* y);
// The earlier position, four or more plies back by steps of two, that repeats x over
// reversible moves; null when none.
const TChessboard* FindLineRepetition(const TChessboard* x);
// The repetition as the evaluation accepts it: same parity, remaining plies non-zero and not
// above the problem's plies.
bool IsAcceptedRepetition(const TChessboard* x, const TChessboard* y);
// Tempo indicator of a Black-to-move position: 0, 1 after nine reversible plies without a
// match, or from a match 3, 5, 7 or 9 plies back the earlier position's plies (first form)
// or 1 (second form).
uint16_t TempoIndicator(const TChessboard* x, bool secondForm);
// The 64 board bytes determine the position (no en passant open, castling rights as the home
// squares suggest).
bool IsBoardDetermined(const TChessboard* x);
// The child after a white pawn reached the seventh rank: some seventh-rank pawn promotes
// usefully (a safe push, a discovered check, or a capture Black cannot answer).
bool HasUsefulSeventhRankPromotion(TChessboard* child);
// The pawn that just reached the seventh rank promotes next into a checking queen that
// Black cannot take.
bool IsCheckingPromotionThreat(TChessboard* child);
