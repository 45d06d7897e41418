// Whether a white pawn promotes unhindered: with White to move a pawn on the seventh rank that
// promotes now (or one on the sixth that gets there and then promotes) without Black taking or
// stopping the new piece; with Black to move, every legal reply still leaves such a promotion
// or is met in a few fixed ways. A fast one-sided predicate, not a search.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

bool CanWhitePawnPromote(TChessboard* position);
// The same without the sixth-rank condition that Black has no checking move after the step.
bool CanWhitePawnPromoteIgnoringChecks(TChessboard* position);
// The white unit on u is pinned against the white king for the move u -> t.
bool IsPinnedForMove(const TChessboard* position, uint8_t u, uint8_t t);
// White to move: a pawn on the seventh rank promotes now (or takes a checker on the eighth
// rank) without Black taking the new piece.
bool CanWhitePromoteSeventhRankPawn(TChessboard* position);
