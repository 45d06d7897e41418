// Tactical position tests of the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// White to move: a move mates, or checks so that every evasion allows a mate in one, or is
// quiet, threatens mate in one and leaves the moved piece safe.
bool HasWhiteCheckmateOrSafeMateThreat(TChessboard* position);
// After a White move: Black can take the piece that moved (not a king or pawn; not after it
// captured a black figure).
bool CanBlackWinMovedWhitePiece(TChessboard* position);
// White to move: a capture of a black figure that Black cannot take back and that checks or
// threatens mate in one.
bool HasWhiteSafeForcingCapture(TChessboard* position);
// Black units other than pawns that have a legal move (White to move: after a White pass).
uint8_t CountMobileBlackPieces(TChessboard* position);
// A black pawn one step from promotion on a rook or bishop file beside its king.
bool IsBlackPawnFortressAtPromotion(const TChessboard* position, const TSquareList* pawns);
