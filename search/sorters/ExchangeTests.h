// Capture and exchange tests of the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The exchange count on square: White's cheapest direct attacker wins the black piece there
// by the attacker and defender counts. *attacker receives the capturing square.
bool DoesExchangeCountQualify(TChessboard* position, uint8_t square, uint8_t* attacker);
// White to move: a capture that wins material after which Black cannot take a white figure.
uint8_t HasWhiteWinningCapture(TChessboard* position);
// The move (from, to) played on a copy with the plain rules (a pawn reaching the last rank
// becomes a queen): Black can then take a white figure (the new queen excepted).
uint8_t PlayWhiteMoveAndTestBlackCaptures(TChessboard* position, uint8_t from, uint8_t to);

#include "board/SquareSets.h"

// After a White move (Black to move): the square of a white piece Black can win, 255 none.
uint8_t FindWhitePieceBlackCanWin(TChessboard* position);
// A black queen can take the piece just moved, or stands on a line just opened onto a white
// line piece.
bool CanBlackQueenStrikeAfterMove(TChessboard* position);
// Black figures White can win, each with a flag (1 when clearly won); the count.
uint8_t ListCapturableBlackPieces(TChessboard* position, uint8_t* squares, uint8_t* flags);
bool HasCapturableBlackPiece(TChessboard* position);
// White can capture some black piece other than the king (one-colour play: its colour only).
bool CanWhiteCaptureBlackPiece(TChessboard* position);
// 2 when White can capture on an edge square of the set, 1 on an inner one, else 0.
uint8_t ClassifyWhiteCapturesOnSquares(TChessboard* position, const TSquareSet* squares);
// The square stands at the same index in the position's and the work area's guard lists.
bool IsListedUnblockGuardSquare(const TChessboard* position, uint8_t square);
