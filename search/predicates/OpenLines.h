// Open lines with one square ignored, and the piece followed by a special heuristic.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSpecialHeuristicRecord;

// Whether a piece could go from (fromFile, fromRank) to (toFile, toRank) along an open
// file, rank or diagonal, or by a knight's jump, with the ignored square counted as
// empty. What stands on the two end squares is not looked at.
bool IsLineOpenIgnoring(const TChessboard* position, int ignoredFile, int ignoredRank, int fromFile, int fromRank,
                        int toFile, int toRank);

// Where the record's followed piece stands now: the first candidate square holding it
// when the record's list flag is set, else a qualifying neighbour of the second, then of
// the first square; 255 when not found.
uint8_t FindSpecialHeuristicPiece(const TChessboard* position, const TSpecialHeuristicRecord* record);
