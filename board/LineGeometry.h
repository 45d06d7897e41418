// Pure square geometry shared by the position tests: squares between and common neighbours.
#pragma once
#include <cstdint>

#include "board/SquareSets.h"

// Whether a lies strictly between b and c on one rank, file or diagonal; false when b and c
// share no line or are equal. The board is not looked at.
bool IsSquareBetween(uint8_t a, uint8_t b, uint8_t c);

// Fills set (emptied first) with the squares one king step from both a and b and returns their
// number. For squares two king steps apart the order is fixed: the middle square; or the middle
// file on a's rank, then on b's; or the middle file one rank up, on the rank, one rank down; or
// the middle rank on a's file, then on b's; or the middle rank one file left, on the file, one
// file right. Other pairs give the common neighbours in square order.
uint8_t GetCommonNeighbourSquares(uint8_t a, uint8_t b, TSquareSet* set);
