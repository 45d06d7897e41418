// Board predicates of the mate-impossible rules: black units next to the black king, boxed-in
// black figures, a trapped black queen, and the check-parry test of White.
#pragma once
#include <cstdint>

#include "board/BoardTables.h"
#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Black figures on the 3x3 box around the black king (0 when Black has no figure).
uint8_t CountBlackFiguresNextToBlackKing(const TChessboard* position);
// Black pawns and figures on the same box (0 when Black has no unit).
uint8_t CountBlackUnitsNextToBlackKing(const TChessboard* position);
// Black units other than the king within r king steps of the black king (pawns too).
bool IsBlackUnitWithin(const TChessboard* position, int r);
// White pawns within r king steps of the black king; a box reaching the third rank also takes
// in the second (the double step).
int CountWhitePawnsWithin(const TChessboard* position, int r);
// Black pawns within r king steps of the black king.
int CountBlackPawnsWithin(const TChessboard* position, int r);
// A white pawn stands where it may promote within moves moves.
bool IsWhitePawnWithinPromotionReach(const TChessboard* position, int moves);
// Every black figure has each neighbour square of its kind of move held by a black unit.
// The list is left as it was.
bool AreBlackFiguresBoxedIn(const TChessboard* position, TSquareList* squares = nullptr);
// The last move was made by a black figure: whether the black figures are all boxed in (true
// also when Black has no figure).
bool HasBoxedInBlackFigureMoved(const TChessboard* position);
// Every move of a queen on square lands where White wins it.
bool IsBlackQueenTrappedOnSquare(TChessboard* position, int square);
// White is in check: a piece other than the king captures the checker, interposes, or takes a
// checking pawn en passant (pins respected). Double check: false.
bool CanWhiteParryCheckWithoutKingMove(TChessboard* position);
