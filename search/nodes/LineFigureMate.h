// The last quicker-mate probe of a deep depth-9 node: a white rook or queen move onto a file
// or rank next to the black king that mates, or after which every black reply leaves a mate
// within 9 plies.
#pragma once
#include "board/Chessboard.h"

// At least 11 plies left. True: White mates within 11 plies.
bool TryLineFigureMateNextToBlackKing(TChessboard* position);
