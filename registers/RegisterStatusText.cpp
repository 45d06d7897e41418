#include "registers/RegisterStatusText.h"

#include <cstdio>

std::string InsertThousandsSeparators(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatCountsByMoves(const std::map<uint16_t, uint64_t>& counts) {
  if (counts.empty()) return "";
  std::string out = " (";
  bool first = true;
  for (const auto& [plies, count] : counts) {
    if (!first) out += ", ";
    first = false;
    out += "#" + std::to_string(plies / 2 + 1) + " " + InsertThousandsSeparators(count);
  }
  return out + ")";
}

std::string ShowTmpRegStatus(const TRegisterStatistics& s) {
  auto sum = [](const std::map<uint16_t, uint64_t>& m) {
    uint64_t total = 0;
    for (const auto& [k, v] : m) total += v;
    return total;
  };
  std::string out = "Buckets count = " + InsertThousandsSeparators(s.m_nBucketCount);
  if (s.m_nBucketCount) {
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "%0.1f", static_cast<double>(s.m_nElements) / s.m_nBucketCount);
    out += std::string(" (") + ratio + " elems per bucket)";
  }
  out += "\n";
  out += "Elements count = " + InsertThousandsSeparators(s.m_nElements) + "\n";
  if (s.m_nCapacity) {
    out += "Current capacity = " + InsertThousandsSeparators(s.m_nCapacity);
    if (s.m_nElements) {
      const uint64_t p = s.m_nCapacity * 100 / s.m_nElements;
      if (p) out += " (" + InsertThousandsSeparators(p) + "%)";
    }
    out += "\n";
  }
  out += "Max. elements count = " + InsertThousandsSeparators(s.m_nMaxElements) + "\n\n";
  out += "Mate elements = " + InsertThousandsSeparators(sum(s.m_mapMate)) + FormatCountsByMoves(s.m_mapMate) + "\n\n";
  out += "No mate elements = " + InsertThousandsSeparators(sum(s.m_mapNoMate)) + FormatCountsByMoves(s.m_mapNoMate) + "\n\n";
  out += "Doubtful elements = " + InsertThousandsSeparators(sum(s.m_mapDoubtful)) + FormatCountsByMoves(s.m_mapDoubtful) +
         "\n\n";
  out += "Not doubtful elements = " + InsertThousandsSeparators(sum(s.m_mapNotDoubtful)) +
         FormatCountsByMoves(s.m_mapNotDoubtful) + "\n\n";
  return out;
}
