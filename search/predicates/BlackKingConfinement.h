// The black king's room (free squares around it, flights with one man lifted, whether one white
// move closes every inner flight) and the goal tests of the shallow searches.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Writes into the work area's flight list, in neighbour order (file offset outer), the squares
// next to the black king (not lifted) that hold no black man and that White does not attack.
uint8_t ListBlackKingFlightSquares(TChessboard* position);
// CountBlackKingFlightSquaresAt for (file, rank) with the man on liftedSquare lifted.
uint8_t CountBlackKingFlightsAtWithout(TChessboard* position, int file, int rank, uint8_t liftedSquare);
// White to move: some white move leaves no free square next to the black king on files b to g
// and ranks 2 to 7.
uint8_t CanWhiteDenyInnerFlights(TChessboard* position);
// White to move, five plies or more: a three-ply line wins material 2 or more and ends with the
// white figures close and the black figures frozen.
uint8_t CanWhiteGainMaterialNearBlackKing(TChessboard* position);

// Goal tests (the work area's goal square and plies are their parameters).
uint8_t AreWhiteFiguresCloseAndBlackFrozen(TChessboard* position);
uint8_t IsRecordedManGone(TChessboard* position);
uint8_t HasWhiteTakenBlackPawnSince(TChessboard* position);
