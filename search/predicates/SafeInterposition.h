// Whether White can close the line between two squares with a man Black cannot simply win.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// a and b share a rank, file or diagonal. Squares holding a white man are skipped; with White
// in check its evasions onto the squares between are tried instead.
bool CanWhiteInterposeSafely(TChessboard* position, uint8_t a, uint8_t b);
// The same, also trying the squares between that hold a white man.
bool CanWhiteInterposeSafelyThroughOwnMen(TChessboard* position, uint8_t a, uint8_t b);
// After the move White's pieces other than the king attack the square; the record is restored.
bool IsSquareAttackedByWhitePiecesAfterMove(TChessboard* position, int file, int rank, const TMove& move);
// After the move: Black's attackers of the square, the king, pinned men and x-rays included.
uint8_t CountBlackAttackersAfterMove(TChessboard* position, int file, int rank, const TMove& move);
// Black's moves onto the empty squares strictly between a and b (from a toward b), a pawn
// reaching the 1st rank as four promotions (queen, rook, bishop, knight). With Black in check:
// the evasions landing between, king steps onto squares White does not cover with the king
// lifted, pinned men only along the pin line. 0 when a and b share no line or are neighbours.
uint8_t ListBlackInterpositions(const TChessboard* position, uint8_t a, uint8_t b, TMove* out);
