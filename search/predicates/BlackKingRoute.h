// The black king's walk to a target over squares White does not cover.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Number of king steps from a to a square next to b over squares that hold no black man and
// that White does not cover (the black king lifted), without detours an earlier square could
// short-cut; 255 when there is none or a stop aimed at this worker was requested. With route,
// the start square and the squares of the walk (steps + 1 entries) are written to it.
uint8_t FindBlackKingRoute(TChessboard* position, uint8_t a, uint8_t b, uint8_t* route = nullptr);
// The recursive step: depth route squares are fixed (s = route[depth - 1]); coverage holds 255
// for a square not asked yet, 0 for uncovered, other values for covered; lengths holds -1 for a
// square not searched yet, 0 for a dead end, n > 0 for n further steps. Further steps or 255.
uint8_t SearchBlackKingRoute(TChessboard* position, int depth, uint8_t* route, uint8_t s, uint8_t b, uint8_t* coverage,
                             int8_t* lengths);
