// Answers to a check: evasion lists, escape tests and the black king's flights.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Moves that may answer the check (pins not tested): king moves, captures of
// the checker, interpositions, en passant of a checking pawn. At most MaxMoves
// moves are written.
uint8_t GenerateWhiteEvasions(const TChessboard* position, TMove* out);
uint8_t GenerateBlackEvasions(const TChessboard* position, TMove* out);
// The side in check has a legal reply; false means mate. The position is
// changed only for the length of the call.
bool CanBlackEscapeCheck(TChessboard* position);
bool CanWhiteEscapeCheck(TChessboard* position);
// A square next to the white king is free for it with the king lifted.
bool HasWhiteKingFlightLifted(TChessboard* position);
// Flight squares of the black king (not on the edge, Black not in check, no
// white queen, tracked squares valid); the two flags as described in the code.
uint8_t GenerateBlackKingEscapes(const TChessboard* position, uint8_t* diagonalPair, uint8_t* rankRow);

// Black's replies: the evasions in check, else every black piece's moves in square order
// and, in one-colour play, the black king's pass last. At most MaxMoves.
uint8_t GenerateBlackReplies(const TChessboard* position, TMove* out);
// White's moves: the evasions in check, else every white piece's moves in square order.
uint8_t GenerateWhiteMovesOrEvasions(const TChessboard* position, TMove* out);
