// Probes that play White's moves on child copies: a quick forced mate a few white moves deep
// (a safe queen promotion counting as success), and the white units with a quiet, safe move.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// White to move: mate in one, a queen promotion Black cannot take, or a move after which every
// legal black reply allows the same test one white move shallower (within the position's
// plies); a stalemating move never counts.
bool QuickMateInFourTest(TChessboard* position);
bool QuickMateInThreeTest(TChessboard* position);
// White units other than pawns (the king included) with a legal move that gives the black king
// no flight square when it had none and leaves the moved man safe; with Black to move after a
// black pass, the unit giving the check Black passed in counting at once. Their squares go to
// the list when given.
uint8_t CountWhiteFiguresWithQuietMoves(TChessboard* position, TSquareList* list);
