// White pawn runs: the rule of the square and the pawns around the black king.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white pawn promotes unhindered, or (Black without figures) one is outside the black king's
// reach with nothing ahead of it on its file or the files beside it.
bool IsSomeWhitePawnUnstoppable(TChessboard* position);
// Pawns in the box of files and ranks within d + 1 of the black king (the white count widens a
// lower bound on the 3rd rank to the 2nd).
uint8_t CountBlackPawnsInBlackKingBox(const TChessboard* position, int d);
uint8_t CountWhitePawnsInBlackKingBox(const TChessboard* position, int d);

// The white pawn on (file, rank) of the 6th or 7th rank reaches the 8th rank by a push or a
// capture whose squares Black cannot take (the pawn's own square counted empty).
bool CanWhitePawnReachEighthRankSafely(TChessboard* position, int file, int rank);

// The fewest white moves in which a white pawn of the 5th rank or above promotes against
// Black's best resistance (1: at once); 255 when no run is found. Black to move: Black passes
// first (in check: its first accepted evasion; none gives 1). With `recursion` set the pawn's
// captures are followed one level deep.
uint8_t CountWhitePawnRunMoves(TChessboard* position, bool recursion);
// The white king takes on square (the last black move's target) when Black keeps at most that
// one figure there; then the pawn run of the position after the capture, else 255.
uint8_t CountPawnRunAfterKingCapture(TChessboard* position, uint8_t square);
// Black to move: Black can stop the white pawn on square that has just moved.
bool CanBlackStopPawn(TChessboard* position, uint8_t square);
// White to move: every move of the white pawn on square leaves a position where Black stops it.
bool CanBlackStopEveryPawnMove(TChessboard* position, uint8_t square);
// More than two plies left: some legal black move (one after which White can no longer mate
// counts at once) keeps the square guarded whatever White answers.
bool CanBlackKeepSquareGuarded(TChessboard* position, uint8_t square);
// Some black man has a legal move after which Black attacks (file, rank); the black man on the
// square counts when it is not a pawn and can move.
bool CanBlackGuardSquareNextMove(TChessboard* position, int file, int rank);
