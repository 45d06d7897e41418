// Square tests of the king-march and guard-figure analyses.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSquareSet;
struct TSquareList;

// The listed black pawns (flag map entry set) that can still advance: walking down the file
// from below the pawn over black pawns, the walk meets an empty square or the white king first.
// Flagged black pawns next to a listed one are tested too. Adds them to out; true when out is
// not empty.
bool CollectAdvancingBlackPawns(const TChessboard* position, uint8_t count, const uint8_t* squares,
                                const uint8_t* flags, TSquareSet* out);

// The first entry of the list at the smallest king distance from square; NoSquare for an empty list.
uint8_t FindNearestListedSquare(const TSquareList* list, uint8_t square);
