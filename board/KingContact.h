// Supported contact next to the black king, the reach of a piece into a king's zone and
// the cut-off of the black king by a white rook or queen.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSquareSet;

// White to move: the white piece on square (moved as a queen) can step next to the black
// king onto a square that another white piece guards and that no black piece but the king
// can take; in check only a guarded capture of the checker, or a guarded interposition
// next to the black king when the checker is pinned, counts. The position is restored.
bool CanWhitePieceMakeSupportedContact(TChessboard* position, uint8_t square);

// The squares within one king step of target (target included) that the piece on
// pieceSquare reaches in one move, of either colour; 0 for a king or a pawn. With set,
// the squares are copied into it (the set is overwritten).
uint8_t ListPieceMovesIntoKingZone(const TChessboard* position, uint8_t target, uint8_t pieceSquare,
                                   TSquareSet* set = nullptr);

// A white rook or queen stands safely next to the black king on its file or rank, or holds
// the whole file or rank next to the black king.
bool DoesWhiteLineMoverCutOffBlackKing(TChessboard* position);
