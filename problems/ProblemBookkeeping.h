// Helpers of the problem's search bookkeeping, exposed for their tests.
#pragma once
#include "problems/SearchGlobals.h"
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class SortIndications;

// The process-wide count of allocation failures of the search's bookkeeping.

// Puts the predefined texts of one composition into indications: texts with a
// comma are sort-indication lists, others numbered variant lines (named
// Variant0, Variant1, ... by their index); then the position moves. The number
// of variant lines added. Throws ChessException for a text that does not read.
int AddPredefinedSortIndications(SortIndications& indications, const std::set<std::string>& texts,
                                 const std::vector<std::pair<std::string, std::string>>& positionMoves, int& added);

// A variant line without its move numbers ("1.Qd1-h5 Ke8-e7 2.Qh5-e5" -> "Qd1-h5 Ke8-e7 Qh5-e5").
std::string RemoveMoveNumbers(const std::string& text);
