// Small neighbourhood questions about pawns and kings. HasPassedPawnNearFile is declared with the
// node heuristics (search/heuristics/NodeHeuristics.h); the pawn-path counts are in
// search/SearchServices.h and search/PositionProbes.h.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white pawn stands next to the black king.
bool IsWhitePawnNextToBlackKing(const TChessboard* position);
// A square on the 6th rank or above, on a file beside the white king's, with the king on the 7th
// rank (for a 6th-rank square) or on the 7th or 8th rank (for a higher one).
bool IsBesideHighWhiteKing(const TChessboard* position, int file, int rank);
