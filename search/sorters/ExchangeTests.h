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
// Black to move: Black can take a white queen, rook, bishop or knight (the one on excluded not
// counted; 255 none).
bool CanBlackCaptureWhiteFigureExcept(TChessboard* position, uint8_t excluded);
