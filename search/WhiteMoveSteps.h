// White moves for the search nodes: generation one figure at a time, and the light
// scoring and ordering of a candidate list.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// In check: appends every evasion to moves (count grows by their number) and answers false.
// Otherwise scans the squares from *cursor upward; the first white piece with moves writes
// them at the start of moves, *count becomes their number, *cursor the square after the
// piece, and the answer is true. False once the scan reaches 64.
bool NextWhiteFigureMoves(const TChessboard* position, TMove* moves, uint8_t* count, uint8_t* cursor);

// Scores the n moves on child copies (checks first, then mate threats; a safe new queen and
// captures earlier, hanging figures and allowed black promotions later; illegal moves, and
// the passive ones under SH_SKIPWORSTWHITEMOVES SkipPassive, get 127), sorts them by
// ascending score and returns how many were scored as legal.
uint8_t ScoreAndSortWhiteMoves(TChessboard* position, uint8_t n, TMove* moves);
