// Questions that the black-reply sorter asks about the position after a black reply (White to
// move): exposed figures, helped pawn runs, pawn forks, promotions next to the black king,
// king-zone cover and whether every white move allows a mate.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The white king has a safe step after which it forks black targets.
bool HasWhiteKingForkStep(TChessboard* position);
// The destination of the first safe forking move of the black pawn on the square; 255 none.
uint8_t FindBlackPawnForkMove(TChessboard* position, uint8_t square);
// A black figure next to the black king that only the black king guards and White takes with
// its single attacker.
bool CanWhiteTakeKingGuardedFigure(TChessboard* position);
// The last move freed the path of the black pawn on the square (which White cannot win).
bool IsBlackPawnRunHelped(TChessboard* position, uint8_t square);
bool IsAnyBlackPawnRunHelped(TChessboard* position, const TSquareSet* squares);
// The black figure that the last move left in front of a white slider, worth more than the
// slider or not recapturable; 255 none.
uint8_t FindBlackFigureExposedByLastMove(TChessboard* position);
// The square of the only central black figure when it is a queen; 255 otherwise.
uint8_t FindSoleCentralBlackQueen(TChessboard* position);
// Whatever White plays, Black mates in one (false when White has no move and is not in check).
bool DoesEveryWhiteMoveAllowBlackMate(TChessboard* position);
// The white pawn on the 7th rank promotes safely to a queen that covers the black king zone.
bool CanWhitePawnPromoteNearBlackKing(TChessboard* position, uint8_t square);
// The man on the square reaches the black king zone, by its kind (geometry only).
bool DoesFigureCoverBlackKingZone(const TChessboard* position, uint8_t square);
bool DoesFigureCoverBlackKingZoneAfterMove(TChessboard* position, uint8_t square, const TMove& move);
