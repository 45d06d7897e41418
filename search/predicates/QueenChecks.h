// Questions about White's queens: a check Black cannot answer by taking the checker, a safe
// contact check next to the black king, and a black man a queen takes without recapture.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

bool HasWhiteQueenSafeCheck(TChessboard* position);
// White to move: the queen on square gives a legal check next to the black king on a square
// another white man covers and no unpinned black piece attacks.
bool HasWhiteQueenSafeContactCheck(TChessboard* position, uint8_t square);
bool HasAnyWhiteQueenSafeContactCheck(TChessboard* position);
// The black man a white queen takes without Black recapturing (its pin respected): the first
// met on the lines from the black king, or the checker when White is in single check; NoSquare
// when none or in double check. The tracked form asks only the tracked queen.
uint8_t FindSafeQueenCaptureTracked(TChessboard* position);
uint8_t FindSafeQueenCaptureScan(TChessboard* position);
uint8_t FindSafeQueenCapture(TChessboard* position);
