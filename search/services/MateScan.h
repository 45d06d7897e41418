// Quick mate tests for positions with White to move and few plies left: the restricted
// mate-in-one scan (only moves that can give check are built and tried under the search's
// restrictions) in a testing and a listing form, and a plain mate-in-two search on top of it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: White has a mate in one that the search's restrictions allow.
bool TestMateInOne(TChessboard* position);
// The same scan, listing every distinct mating move into out (room for MaxMoves moves);
// returns their number (0 where TestMateInOne is false).
uint8_t ListMatesInOne(TChessboard* position, TMove* out);
// The same scan up to its first mate: true with that move in *out (from, to and flags).
bool FindFirstMateInOne(TChessboard* position, TMove* out);
// White to move: White mates in at most two moves (a mate in one included).
bool IsMateInTwoPlain(TChessboard* position);
