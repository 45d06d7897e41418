// How many moves White needs to promote a pawn, and two cheap race measures.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The one black man that can take on (file, rank): unpinned pieces, and the king where White
// does not cover the square with the king lifted. NoSquare when none or more than one.
uint8_t FindSoleBlackCapturer(TChessboard* position, int file, int rank);
// The same with the man on lifted taken off for the call (counters and tracked squares kept).
uint8_t FindSoleBlackCapturerWithout(TChessboard* position, int file, int rank, uint8_t lifted);
// The fewest moves a white pawn needs to promote, obstacles and black guards on its way
// counted; NoWhitePawnRace without white pawns.
constexpr uint16_t NoWhitePawnRace = 65535;
uint16_t MinWhitePawnMovesToPromote(TChessboard* position);
// The race value of the best white pawn against the black king; 255 without white pawns.
uint8_t GetWhitePawnRaceValue(const TChessboard* position);
// The edge distance of square, lowered to its king distance from the square diagonally ahead
// of a white pawn toward square's file.
uint8_t MinDistanceToEdgeOrWhitePawn(const TChessboard* position, uint8_t square);
