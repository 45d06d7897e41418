// Tests of squares on the way to the black king used by the line-figure mate try: the cost of
// the straight path onto a square, whether a square already lies within the king's reach, and
// White's mate threat after a black pass.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// 0 within two king steps of the black king, else the cost of the path onto (file, rank) from
// the square two files (or, within one file, two ranks) from the king: 8 per black man Black
// guards and per white pawn blocked for good, 1 per other man, both ends excluded.
uint8_t MeasureApproachPath(const TChessboard* position, int file, int rank);
// Within one file or one rank of the black king, and within three steps of it or reached by a
// path of cost at most 2.
bool IsSquareWithinBlackKingReach(const TChessboard* position, int file, int rank);
// Black to move, not in check: after a black pass White mates within the plies left.
bool HasWhiteMateThreatAfterBlackPass(TChessboard* position);
