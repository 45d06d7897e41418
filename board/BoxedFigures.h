// Whether Black's figures are walled in by their own men.
#pragma once
#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Every black bishop, rook, queen and knight is walled in by black units other than the king:
// each on-board neighbour along its lines (a knight: each jump square) holds such a unit, and,
// for the sliders, no neighbour beyond which the line goes on can make a legal move. The set
// is not used. The position is changed only for the length of the call.
bool AreAllBlackFiguresBoxedIn(TChessboard* position, TSquareSet* unused);
