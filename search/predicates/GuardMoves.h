// White moves after which a given square is attacked by White.
#pragma once
#include "board/Chessboard.h"

// White to move: White has a legal move after which (file, rank) is attacked by White. The
// position is unchanged afterwards.
bool CanWhiteMoveToGuardSquare(TChessboard* position, int file, int rank);
