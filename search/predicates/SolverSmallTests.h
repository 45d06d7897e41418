// Small tests the position solver asks about a position reached after a black reply: the last
// moves, white rooks and queens bearing on a square, and recaptures.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The last move returns along the move of the same side two plies earlier.
bool IsLastMoveBackAndForth(const TChessboard* position);
// A white rook or queen (rooks first) shares one of file and rank with the square with at most
// one man between.
bool DoesWhiteLineMoverBearOnSquare(const TChessboard* position, int file, int rank);
// The first diagonal neighbour of square next to the black king; NoSquare when none.
uint8_t FindDiagonalNeighbourNextToBlackKing(const TChessboard* position, uint8_t square);
// Black has a knight, bishop, rook or queen that its last move did not just create (a single
// figure at the root always counts).
bool HasBlackFigureNotJustPromoted(const TChessboard* position);
// After a black king move near its root square, the king has no flight (White without figures,
// at most 6 plies below the root); a box found is recorded in the work area.
bool IsBlackKingBoxedAfterKingMove(TChessboard* position);
// The white rooks, then queens, on a free file or rank to square; their squares into out.
uint8_t ListWhiteLineMoversAttacking(const TChessboard* position, uint8_t square, uint8_t* out);
// The last move was a black pawn taking a white pawn next to the white king, the kings at least
// three steps apart, on the square below the king or undefended with no black pawn above it.
bool IsBlackPawnCaptureBesideWhiteKing(const TChessboard* position);
// After Black took a white man that bore on the black king's zone, a legal white recapture by a
// man of the same kind (or a queen for a pawn, bishop or rook; a bishop for a pawn), or by a
// pawn that promotes.
bool CanWhiteRecaptureLikeForLike(TChessboard* position);
