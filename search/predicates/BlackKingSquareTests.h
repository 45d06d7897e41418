// Small square tests around the black king: the cheapest listed attacker, the cost of a path
// towards the king, the king's reach, sole guards of its squares and pin lines onto it. None
// changes the position.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The square of the cheapest man of an attacker list (x-ray entries skipped; a pinned one only
// when it may still go to target, negative for none); 255 when none counts.
uint8_t FindCheapestListedFigure(const TChessboard* position, int count, const uint8_t* list, int target);
// The man on square, pinned against its own king, may still go to target: target lies on the
// line through the man and its king.
bool CanPinnedFigureMoveTo(const TChessboard* position, uint8_t square, uint8_t target);
// The cost of the straight path from start to end, both excluded: 0 per empty square, 8 per
// black man that Black guards and per white pawn blocked for good, 1 per other man.
uint8_t MeasureLinePathCost(const TChessboard* position, int startFile, int startRank, int endFile, int endRank);
// 0 within two king steps of the black king, else the cost of the path onto (file, rank) from
// the square two files (or, within one file, two ranks) from the king.
uint8_t MeasureApproachPath(const TChessboard* position, int file, int rank);
// Within one file or one rank of the black king, and within three steps of it or reached by a
// path of cost at most 2.
bool IsSquareWithinBlackKingReach(const TChessboard* position, int file, int rank);
// Squares next to the black king that the white man on square alone guards (the king lifted),
// added to list (room for 8); their number.
uint8_t ListSoleGuardedBlackKingSquares(TChessboard* position, uint8_t square, uint8_t* list);
bool IsSoleGuardOfBlackKingSquare(TChessboard* position, int file, int rank);
// The square sees the black king along a clear rank, file or diagonal, and the first man
// beyond it, away from the king, is a white piece that moves along that line.
bool IsOnWhitePinLineToBlackKing(const TChessboard* position, uint8_t square);
