// Blockers of a square: pieces of one colour that can move onto an empty square without capturing.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// No list is longer than this many (file, rank) pairs: a pawn, eight knights, one piece per ray.
constexpr int BlockerPairCapacity = 17;

// Candidates in order: the pawn (single step, else double step onto rank 4 / rank 5), the
// knights, then the line and diagonal movers. The king never blocks; pins are kept.
// First-found forms: one pair and 1, or 0 with the output untouched.
uint8_t ListWhiteBlockersOfSquare(const TChessboard* position, int file, int rank, uint8_t* pair);
uint8_t ListBlackBlockersOfSquare(const TChessboard* position, int file, int rank, uint8_t* pair);
// List forms: every accepted candidate; the caller provides BlockerPairCapacity pairs.
uint8_t ListWhiteBlockerPairs(const TChessboard* position, int file, int rank, uint8_t* pairs);
uint8_t ListBlackBlockerPairs(const TChessboard* position, int file, int rank, uint8_t* pairs);
// Every white candidate, pins not tested.
uint8_t ListWhiteMoversToSquare(const TChessboard* position, int file, int rank, uint8_t* pairs);
