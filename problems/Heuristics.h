// The SH_ heuristics: bits of a position's Heur word, their names, option words and
// the description text of the active set.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "board/HeuristicBits.h"

struct TChessboard;

// The SH_ name of a single named bit; "..." for 0, a combination or an unnamed bit.
const char* HeuristicName(uint32_t bit);

// The option words of one bit for a position (empty for a null position).
std::string HeuristicOptionWords(uint32_t bit, const TChessboard* position);

// Rewrites the display forms of a few combinations in place.
void NormaliseHeuristicName(std::string& text);

// Empties bits and inserts the mask of every bit set in heur.
void CollectHeuristicBits(uint32_t heur, std::set<uint32_t>& bits);

// The one-line description of the position's Heur.
std::string DescribeHeuristics(const TChessboard* position, bool quickMode);

// "E4" for a square below 64; otherwise the fallback (empty text for null).
std::string SquareTextOr(uint8_t square, const char* fallback);
