// Lines that a move opens or closes: pin-bound moves, black majors reaching a square safely, and
// the defended slider that a last move uncovered.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The figure on from is pinned against its own king and the move to `to` leaves the line through
// the king and the figure. A figure on an edge square whose line to its king does not run along
// that edge counts as not pinned.
bool IsMovePinBound(const TChessboard* position, uint8_t from, uint8_t to);
// A black queen or rook can go to square (over empty squares, not pin-bound) where White cannot
// take it with that unit lifted. In check only the checking square qualifies.
bool CanBlackQueenOrRookReachSquareSafely(TChessboard* position, uint8_t square);
// The same with the queens alone (on any line).
bool CanBlackQueenReachSquareSafely(TChessboard* position, uint8_t square);
// The slider of the last mover's colour that the last move uncovered on the line from (file,
// rank) through the square it left, when it is defended (with the unit on (file, rank) lifted), or
// its king stands next to it and at most one enemy unit attacks it; 255 otherwise, and when
// (file, rank) is the square the last move left (no line).
uint8_t FindDefendedSliderBehindLastMoveOrigin(TChessboard* position, int file, int rank);

// The white queens, rooks, bishops and knights that White cannot take back on and Black cannot
// take at once. out holds up to 64 squares and, in out[64], their number.
void ListLooseWhiteFigures(TChessboard* position, uint8_t* out);
// The white bishops, rooks, queens and knights that the unit on square attacks, each square plus
// 64 when the capture would be pin-bound (a pinned knight marks every target). Returns the count.
uint8_t ListWhiteFiguresAttackedByUnit(TChessboard* position, uint8_t square, uint8_t* out);
