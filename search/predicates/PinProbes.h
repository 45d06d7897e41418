// Small probes of the pin test: which black moves would guard a pinned figure, whether a white
// pawn can come to attack it or step onto a square safely, whether Black could recapture on it,
// whether White can occupy a square safely, and the black interpositions on a line. Every probe
// leaves the position as it found it; trial moves are played in place on a saved record.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// After the white move from -> to (a pawn on the last rank becomes a queen whatever the flags):
// the moves of every black figure other than the one on g after which Black attacks g, in
// square order of the figures, appended to out (room for MaxMoves); their number.
uint8_t ListBlackGuardMovesAfterWhiteMove(TChessboard* position, uint8_t g, uint8_t from, uint8_t to, TMove* out);
// A white pawn can come to attack g (g above the 3rd rank) by a push, a double step or a capture
// onto a square diagonally below g that is not strictly between a and b and where Black cannot
// take it.
bool CanWhitePawnComeToAttackSquare(TChessboard* position, uint8_t g, uint8_t a, uint8_t b);
// The same after the move (either colour; its promotion kind, a queen for none).
bool CanWhitePawnComeToAttackSquareAfterMove(TChessboard* position, uint8_t g, uint8_t a, uint8_t b,
                                             const TMove& move);
// A white pawn can push (or double-step) onto x free of pins where Black cannot take it and
// White guards it. x itself is not looked at.
bool CanWhitePawnStepOntoSquareSafely(TChessboard* position, uint8_t x);
// After the white move (its promotion kind, a queen for none), with the man on lifted taken off:
// Black could capture on (file, rank).
bool CanBlackCaptureOnWithoutAfterWhiteMove(TChessboard* position, int file, int rank, const TMove& move,
                                            uint8_t lifted);
// Some legal white move onto (file, rank) leaves a man there that Black cannot take.
bool HasSafeWhiteMoveOntoSquare(TChessboard* position, int file, int rank);
// Black's moves onto the squares strictly between a and b (see ListBlackInterpositions).
uint8_t ListBlackInterpositionsBetween(const TChessboard* position, uint8_t a, uint8_t b, TMove* out);
