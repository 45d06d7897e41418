// White moves that force Black's hand: checks, moves leaving Black a single move, mate threats,
// and quiet squeezes of the black king.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: appends behind the caller's n entries the legal white moves (evasions in check)
// not among those entries that give check, leave Black exactly one move, capture onto a white pin
// line (not a pawn), threaten mate (in two after a capture Black cannot answer, with White
// holding a heavy piece against at most four black figures; else in one), or, with more than
// two plies left and White ahead, squeeze the black king; the new count.
uint8_t AppendForcingWhiteMoves(TChessboard* position, uint8_t n, TMove* list);
// The same tests from an empty list, without the pin-line capture: the forcing moves of a short
// forcing line; the count.
uint8_t ListForcingWhiteMoves(TChessboard* position, TMove* list);
