// How much play a side has left: black figures with a move White cannot punish at once, white
// men other than pawns that can move, and whether Black can move once a man is taken off.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Black bishops, rooks, queens and knights with a legal move after which White has no mate in
// one and cannot win the moved figure (at most 127). With White to move White passes first
// (also in check: the checking figure then counts without a test).
uint8_t CountFreeBlackFigures(TChessboard* position);
// White men other than pawns, king included, with a legal move; with Black to move Black passes
// first (also in check: the checking man then counts). The counted squares go into squares when
// given. The integer argument is not used.
uint8_t CountMobileWhiteFigures(TChessboard* position, int unused, TSquareList* squares = nullptr);
// Black has a legal move with the man on square taken off the board (put back before returning).
bool HasBlackLegalMoveWithoutPiece(TChessboard* position, uint8_t square);
