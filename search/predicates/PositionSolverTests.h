// Small tests and look-ups of the position solver on a position with White to move. Squares are
// 0..63, 255 none.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The square the figure now on square stood on at the start of the line (its own moves only).
uint8_t TraceFigureToRootSquare(const TChessboard* position, uint8_t square);
// The first square after square (255: from a1) holding a black knight, bishop, rook or queen.
uint8_t NextBlackFigureSquare(const TChessboard* position, uint8_t square);
// The highest-numbered square holding a white pawn; 255 without white pawns.
uint8_t FindMostAdvancedWhitePawn(const TChessboard* position);
// One of White's last three moves on the line promoted to a queen (false when White had a
// promotion at the root or has no queen).
bool WasQueenPromotedRecently(const TChessboard* position);
// Black knights, bishops, rooks and queens within two files and ranks of the black king; the one
// on except (255: none) only when White does not attack its square.
uint8_t CountBlackPiecesNearBlackKingExcept(const TChessboard* position, uint8_t except);
uint8_t CountBlackFiguresWithinTwoOfBlackKing(const TChessboard* position);
// The white king's steps off the kings' common clear diagonal that unmask a white bishop or queen
// behind it onto the black king, onto squares Black does not attack (the king lifted); the count.
uint8_t ListWhiteKingUnmaskingSquares(TChessboard* position, TSquareList* list);
// The first black figure nearest the black king on one of its lines that a white queen takes
// with check and Black cannot take back; 255 when none or when White is in check. The tracked
// form looks only at the tracked queen.
uint8_t FindSafeCheckingQueenCapture(TChessboard* position);
uint8_t FindSafeCheckingQueenCaptureTracked(TChessboard* position);
