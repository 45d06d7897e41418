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
// The smaller of the numbers of files and ranks covered by the squares the black king reaches
// by steps over squares free of black men and not attacked by White (its own square counted
// when it is not in check).
uint8_t GetBlackKingAreaBreadth(TChessboard* position);
// The same after the move (from, to) played in place, a pawn on the last rank becoming a queen.
uint8_t GetBlackKingAreaBreadthAfterMove(TChessboard* position, uint8_t from, uint8_t to);
// Black to move is not in check and has no legal move (the pass of one-colour play counts).
bool IsBlackStalemate(TChessboard* position);
// Every legal white move onto the square stalemates Black (true when there is none).
bool DoesEveryWhiteMoveOntoSquareStalemate(TChessboard* position, uint8_t square);
// Some white move stalemates Black. The captures of a lone mobile black figure (of every black
// figure when there are several) and the moves that pin a mobile black man are tried first,
// then every white move (evasions in check).
bool CanWhiteStalemateInOne(TChessboard* position);
