// Texts of the temporary register's status command.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "registers/RegisterStorage.h"

// "1,234,567": a comma before every group of three digits counted from the right.
std::string InsertThousandsSeparators(uint64_t value);
// " (#2 10, #3 2,000)" by plies key (k / 2 + 1 moves); empty for an empty map.
std::string FormatCountsByMoves(const std::map<uint16_t, uint64_t>& counts);
// The status text: buckets, elements, capacity, limit and the four classified sums.
std::string ShowTmpRegStatus(const TRegisterStatistics& statistics);
