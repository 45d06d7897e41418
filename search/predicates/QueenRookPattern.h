// The queen-and-rook ending: a white queen on a diagonal with the black king and a black rook
// between them. The pattern's squares, the king's flights with the queen on a square, and
// whether a white move keeps Black inside the stored pattern or mates soon.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "problems/WorkArea.h"

// Fills the record's queen squares (reflection square, two corners, the queen) and rook squares
// (the rook and its two projections) for the queen on queenSquare; clears its running and
// valid bytes. The reflection square stays 255 when there is no usable pattern.
TZugzwangTriangleRecord* FindQueenRookPatternSquares(TChessboard* position, TZugzwangTriangleRecord* record,
                                                     uint8_t queenSquare);
// With the white queen moved to the square for the test, some square next to the black king
// (king in place) holds no black man and is not attacked by White.
uint8_t DoesBlackKingKeepFlightWithQueenOn(TChessboard* position, uint8_t square);
// After the white move every black reply stays inside the work area's stored pattern, or the
// first reply leaving it is mated within at most 13 plies.
uint8_t DoesWhiteMoveKeepPatternOrMate(TChessboard* position, const TMove& move);
