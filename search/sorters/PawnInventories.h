// Who stands around the black king, weak pawns and their distances, and the seventh-rank
// pawn test of the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Black units other than pawns in the black king's box, the king not counted.
uint8_t CountBlackPiecesNextToBlackKing(const TChessboard* position);
// Black pawns in the black king's box.
uint8_t CountBlackPawnsNextToBlackKing(const TChessboard* position);
// A white seventh-rank pawn promotes whatever Black does.
bool IsSeventhRankPawnUnstoppable(TChessboard* position);
// Black pawns no black pawn protects and away from their king; the smallest distance key to
// the white king (127 none), *key the listed pawn's key to the black king.
uint8_t ListLooseBlackPawns(const TChessboard* position, TSquareList* list, uint8_t* key);
// White pawns no unpinned white pawn protects; the largest distance key to the white king
// (255 none).
uint8_t ListLooseWhitePawns(const TChessboard* position, TSquareList* list);
// Distance key of two squares: king steps x 16 + rank and file differences.
uint8_t DistanceKey(int a, int b);
