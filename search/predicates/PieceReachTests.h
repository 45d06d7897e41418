// Geometric tests on single pieces: controlled squares, black mobility, pins by a white slider,
// a black pawn's way to a square, and runs of empty diagonal squares. None changes the position.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The squares the piece on square controls (sliders up to the first man on each line it is not
// pinned off, pawns their capture squares, an unpinned knight its jumps, a king its neighbours).
void ListSquaresControlledByPiece(const TChessboard* position, uint8_t square, TSquareSet* out);
// The black man on (file, rank) can move: a king to a flight square, a pawn by a push, capture or
// en passant, a knight at all, a bishop, rook or queen with more than one move at its disposal.
bool IsBlackPieceMobile(TChessboard* position, int file, int rank);
// Black bishop, rook or queen with at least two moves (the pin-freedom rule per direction).
bool HasBlackBishopSpareMove(const TChessboard* position, int file, int rank);
bool HasBlackRookSpareMove(const TChessboard* position, int file, int rank);
bool HasBlackQueenSpareMove(const TChessboard* position, int file, int rank);
// The black figure (no pawn, none that moves along the line) that the white slider on square
// pins against the black king; 0 when none.
uint8_t FindBlackFigurePinnedBy(const TChessboard* position, uint8_t square);
// The black pawn on pawn reaches or attacks (file, rank): pushes over empty squares or black
// pawns, captures onto white men.
bool CanBlackPawnReachSquare(const TChessboard* position, int file, int rank, uint8_t pawn);
// The count squares beyond (file, rank) in the direction are on the board and empty; 0: false.
bool AreSquaresEmptyUpRight(const PieceCode board[64], int file, int rank, int8_t count);
bool AreSquaresEmptyDownRight(const PieceCode board[64], int file, int rank, int8_t count);
bool AreSquaresEmptyUpLeft(const PieceCode board[64], int file, int rank, int8_t count);
bool AreSquaresEmptyDownLeft(const PieceCode board[64], int file, int rank, int8_t count);
