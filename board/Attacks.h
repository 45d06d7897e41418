// Attack tests: is a square attacked by a side, does a piece attack a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Pins, the side to move and the piece on the tested square are not looked at; only the
// squares strictly between an attacker and the square must be empty. The "Attacked" white
// members find line and diagonal movers through the tracked squares when they are valid,
// the "Covered" members always scan. "Pieces" members leave the king out.
bool IsSquareAttackedByWhite(const TChessboard* position, int file, int rank);
bool IsSquareCoveredByWhite(const TChessboard* position, int file, int rank);
bool IsSquareAttackedByWhitePieces(const TChessboard* position, int file, int rank);
bool IsSquareCoveredByWhitePieces(const TChessboard* position, int file, int rank);
bool IsSquareAttackedByBlack(const TChessboard* position, int file, int rank);
bool IsSquareAttackedByBlackPieces(const TChessboard* position, int file, int rank);

// Whether the piece on pieceSquare (either colour) attacks target on the current board.
bool DoesPieceAttackSquare(const TChessboard* position, int target, int pieceSquare);

// The same questions with one board square emptied for the length of the call.
bool IsSquareAttackedByBlackIgnoring(TChessboard* position, int file, int rank, int cleared);
bool IsSquareCoveredByWhiteIgnoring(TChessboard* position, int file, int rank, int cleared);
bool IsSquareAttackedByBlackPiecesIgnoring(TChessboard* position, int file, int rank, int cleared);
bool IsSquareCoveredByWhitePiecesIgnoring(TChessboard* position, int file, int rank, int cleared);
bool DoesPieceAttackSquareIgnoring(TChessboard* position, int target, int pieceSquare, int cleared);
bool FindUnpinnedBlackPieceAttackerIgnoring(TChessboard* position, int file, int rank, uint8_t* result, int cleared);
bool FindBlackAttackerIgnoring(TChessboard* position, int file, int rank, uint8_t* result, int cleared);
