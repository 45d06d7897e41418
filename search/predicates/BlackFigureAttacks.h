// What the black man on a square attacks, for the scoring of black replies. Slider walks go on
// past white men (a white man behind another still counts) and stop at the first black man.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white man (the king included) within two king steps of the black king is attacked.
bool DoesBlackFigureAttackNearBlackKing(const TChessboard* position, uint8_t square);
// A white knight, bishop, rook or queen is attacked (kings and pawns neither count nor stop).
bool DoesBlackFigureAttackWhitePiece(const TChessboard* position, uint8_t square);

// The white move from a to b lets the black king out: a square next to it that the moving man
// alone held (or a white figure next to it that it alone guarded) falls free, and Black then
// wins at least the value the move captures.
bool DoesMoveReleaseBlackKingSquares(TChessboard* position, uint8_t a, uint8_t b);
// The most White wins among the listed black men (per entry: a pawn-attack test with its flag
// set, else the exchange on its square); e the extra material, t the gain-table switch.
uint8_t GetBestWhiteGain(TChessboard* position, uint8_t count, const uint8_t* squares, const uint8_t* flags, uint8_t extra,
                         uint8_t tableSwitch);
