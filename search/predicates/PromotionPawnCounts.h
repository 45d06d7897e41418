// Counts of white pawns about to promote, for the selection of heuristics.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White pawns on the 7th rank.
uint8_t CountSeventhRankWhitePawns(const TChessboard* position);
// 7th-rank white pawns that can move: the square ahead empty, or a black man (any) diagonally ahead.
uint8_t CountPromotableWhitePawns(const TChessboard* position);
// The promotable pawns and the 6th-rank pawns that step safely to the 7th with the promotion
// square empty and beyond Black's reach.
uint8_t CountNearPromotionWhitePawns(TChessboard* position);
