// Black king flight squares and the black pawn counts around it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The 3 x 3 block around the black king, row by row from the rank below, files left to right;
// cell 4 is the king's square. Off-board cells hold 0x80; a neighbour cell holds 1 for a black
// piece plus the number of white pieces attacking it with the king lifted (0 is a flight);
// cell 4 counts the white knights, pawns and diagonal movers bearing on the king.
struct TKingFlightGrid {
  uint8_t m_aCells[9];
};
constexpr uint8_t FlightCellOffBoard = 0x80;

// Number of squares next to the black king that hold no black piece and that White does not
// attack once the king has left its square; fills grid when given.
uint8_t CountBlackKingFlightSquares(TChessboard* position, TKingFlightGrid* grid = nullptr);
// Black pawns with at least one step or capture, pins respected.
uint8_t CountMobileBlackPawns(const TChessboard* position);
// Black pawns within two files and two ranks of the black king.
uint8_t CountBlackPawnsNearBlackKing(const TChessboard* position);
