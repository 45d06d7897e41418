// Stalemate probes one move ahead, the black king's step toward the white king, and the
// passive-move test of SH_SKIPWORSTWHITEMOVES (declared with the position tests).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/PositionTests.h"

// The kings stand three lines apart and the black king can step toward the white king.
bool CanBlackKingStepTowardWhiteKing(TChessboard* position);
// After the (legal) move played in place Black is stalemated.
bool IsBlackStalematedAfterMove(TChessboard* position, const TMove& move);
// Black to move is not in check and has no legal move (the pass of one-colour play counts).
bool IsBlackStalemate(TChessboard* position);
// Every legal white move onto the square stalemates Black (true when there is none).
bool DoesEveryWhiteMoveOntoSquareStalemate(TChessboard* position, uint8_t square);
