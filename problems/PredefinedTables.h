// Built-in tables of known compositions, keyed by the board part of the FEN of
// the starting position (filled before the program starts, never changed).
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Sort-indication lists (texts with a comma) and variant lines with move numbers.
extern const std::map<std::string, std::set<std::string>> PredefinedSortIndicationsTable;
// Pairs of (board part of a position on the solution, the white move to try first).
extern const std::map<std::string, std::vector<std::pair<std::string, std::string>>> PredefinedPositionMovesTable;
