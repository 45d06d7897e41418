// Small measures of the squares around the two kings: flights toward the white king, square
// weights relative to the black king, bounded walks, approaches of the white king, men near a
// king and the confinement test of the queen-and-pawn ending. Nothing changes the position
// beyond lifting a man for one attack question.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

bool IsBlackKingConfinedInQueenEnding(TChessboard* position);
// A listed square two king steps from the white king has a common neighbour with it that
// holds no white man and that Black does not attack (the white king lifted).
bool CanWhiteKingApproachAnySquare(TChessboard* position, uint8_t count, const uint8_t* squares);
// Squares of the row of three next to the black king toward the white king that White does
// not cover with the black king lifted.
uint8_t CountBlackKingFlightsTowardWhiteKing(TChessboard* position);
uint8_t GetBlackKingSquareWeight(const TChessboard* position, int file, int rank);
// A walk of steps moves of the black king from (file, rank) over squares White does not
// attack, ending on a square with more than three flights.
bool CanKingWalkUnattacked(TChessboard* position, int steps, int file, int rank);
bool IsBackRankSquareOutOfWhiteKingReach(TChessboard* position, uint8_t square);
// On the file or a neighbouring one, below rank `ranks`: the white king, a white or a black pawn.
bool IsKingOrPawnInFileBand(const TChessboard* position, int file, int ranks);
// Entries a2..a3 (index 8 to 16) whose square one rank below is within two king steps of the
// black king.
uint8_t CountListedSquaresNearBlackKing(const TChessboard* position, const TSquareSet* set);
bool IsSquareAboveCoveredByWhite(const TChessboard* position, int file, int rank);
// A square next to the white king that White does not attack. White's attack includes its
// king's, so every neighbour counts as attacked and the answer is always false; the sorter
// relies on that answer.
bool HasUncoveredSquareNextToWhiteKing(const TChessboard* position);
