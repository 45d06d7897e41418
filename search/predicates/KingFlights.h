// The black king's flights and White's attacked squares after one trial move, and the white
// moves whose moved man Black cannot take.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The black king's flight squares after the move played in place (either colour, legal or
// not); the position is restored.
uint8_t CountBlackKingFlightsAfterMove(TChessboard* position, const TMove& move);
// After the move played in place, White attacks every square of the set.
bool AreSquaresAttackedByWhiteAfterMove(TChessboard* position, const TSquareSet* squares, const TMove& move);
// The fewest flights that a white queen promotion leaves the black king (the present count when
// no promotion is tried).
uint8_t MinBlackKingFlightsAfterPromotion(TChessboard* position);
// The fewest flights after a legal white move onto the square; 8 when there is none.
uint8_t MinBlackKingFlightsAfterMoves(TChessboard* position, uint8_t target);
// The flights on a child copy after the move of the side to move; 8 when the make-move routine
// answers that White can no longer mate.
uint8_t CountBlackKingFlightsOnChild(TChessboard* position, const TMove& move);

// A neighbour of the black king one step from a (a itself not counted) that holds no black man
// and that White does not cover with the black king lifted.
bool HasBlackKingFlightNextToSquare(TChessboard* position, uint8_t a);
// The same after the move played in place; the position is restored.
bool HasBlackKingFlightNextToSquareAfterMove(TChessboard* position, uint8_t a, const TMove& move);

// Two contracts share this name: this one fills a whole list (the sorting tests); the search
// nodes' variant that writes at most two moves lives under its own namespace.
namespace sorting {
// Every white move (castling included) that the make-move routine accepts and after which
// Black cannot take the moved man; appended in generation order, the count returned.
uint8_t ListSafeWhiteMoves(TChessboard* position, TMove* out);
}  // namespace sorting
