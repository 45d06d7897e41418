// What the black man on a square attacks, for the scoring of black replies. Slider walks go on
// past white men (a white man behind another still counts) and stop at the first black man.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white man (the king included) within two king steps of the black king is attacked.
bool DoesBlackFigureAttackNearBlackKing(const TChessboard* position, uint8_t square);
// A white knight, bishop, rook or queen is attacked (kings and pawns neither count nor stop).
bool DoesBlackFigureAttackWhitePiece(const TChessboard* position, uint8_t square);
