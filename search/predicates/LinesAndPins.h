// Line geometry, pin tests and the pawn-attacker and check-square tests built on them.
// Every test reads the position only; a square emptied for a sub-test is put back.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/LineGeometry.h"

// The man on from may move to to as far as a pin against its own king (of the given colour)
// goes: off every line of the king, on an edge square whose edge line does not run through
// the king, along the line through the king, or not pinned. En passant and check are the
// caller's business.
bool IsMoveFreeOfPin(const TChessboard* position, bool white, uint8_t from, uint8_t to);

// With d1 = s - from and d2 = s - to as signed bytes: both multiples of 9 or both of 7.
// Wrapping at the board edge is not excluded (h2 and a4 count as one diagonal).
bool IsOnDiagonalOfMove(uint8_t s, const TMove& move);

// A white pawn that is free to capture stands diagonally below (file, rank): its square
// when exactly one does, 64 when both do, 255 when none does (also on the 1st and 2nd rank).
uint8_t FindFreeWhitePawnAttacker(const TChessboard* position, int file, int rank);

// Drops the moves of white men pinned against the white king that leave the pin line and
// keeps the rest, king moves included (the full legality filter under SH_SINGLEQUEENMATE).
uint8_t FilterPinnedWhitePieceMoves(TChessboard* position, TMove* list, uint8_t count);

// A white figure of the kind (low five bits of kind) on s would check the black king, the
// squares between walked with the square lifted counted as empty. The man on s is not examined.
bool WouldFigureCheckBlackKing(const TChessboard* position, uint8_t s, PieceCode kind, uint8_t lifted);

// The black (white) man on from, moving to to, would be pinned against its king once the man
// on lifted (255: none) is taken off the board with its counters; the position is restored.
bool WouldBePinnedAgainstBlackKing(TChessboard* position, uint8_t lifted, uint8_t from, uint8_t to);
bool WouldBePinnedAgainstWhiteKing(TChessboard* position, uint8_t lifted, uint8_t from, uint8_t to);

// The square strictly between the two kings when they stand two squares apart on one file or
// one rank; 0 otherwise (a1 is never between two squares).
uint8_t SquareBetweenOpposedKings(const TChessboard* position);
// The black man on the square cannot move because of its neighbours (kings and empty squares:
// true; en passant is not considered).
bool IsBlackPieceEnclosed(const TChessboard* position, int file, int rank);
// Black pawns other than the one on except with a push or a capture free of pin.
uint8_t CountMobileBlackPawnsExcept(const TChessboard* position, uint8_t except);
// The black pawn that has just moved threatens a white figure now or after one more step.
bool DoesMovedBlackPawnThreatenWhiteFigure(const TChessboard* position);
// White bishops (tracked order when valid), then queens, on an open diagonal with the square;
// their squares go to out (room for 10); returns the count.
uint8_t ListWhiteDiagonalMoversSeeingSquare(const TChessboard* position, uint8_t square, uint8_t* out);

// SH_KEYWHITEFIGURE: a pin of the key figure (pin[0] the pinner's or key figure's square, 255
// none; pin[1] 1 for the forced-return case), and the candidates built from it.
bool FindKeyFigurePin(TChessboard* position, uint8_t* pin = nullptr);
