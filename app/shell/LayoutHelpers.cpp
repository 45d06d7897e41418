#include "app/shell/LayoutHelpers.h"

#include "app/shell/AuthorLists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrel::app {

TRect RectFromSize(int32_t left, int32_t top, int32_t width, int32_t height) {
  TRect r{left, top, left + width - 1, top + height - 1};
  if (r.right < left) r.right = left;
  if (r.bottom < top) r.bottom = top;
  return r;
}

bool IsPointInRect(const TRect& r, int32_t x, int32_t y) {
  return r.left <= x && x < r.right && r.top <= y && y <= r.bottom;
}

void DeflateRectByOne(TRect& r) {
  if (r.right - r.left > 1) {
    ++r.left;
    --r.right;
  }
  if (r.bottom - r.top > 1) {
    ++r.top;
    --r.bottom;
  }
}

int TwoColourDashLength(const TRect& r) {
  const int32_t p = 2 * (r.right + r.bottom - r.left - r.top);
  if (p % 16 <= 1) return 16;
  if (p % 15 <= 1) return 15;
  if (p % 17 <= 1) return 17;
  return 16;
}

std::string FormatRegisterEntryCount(uint32_t n) {
  char text[32];
  if (n == 0) return std::string();
  if (n < 950)
    std::snprintf(text, sizeof text, "%u", n);
  else if (n < 10240)
    std::snprintf(text, sizeof text, "%0.1fk", static_cast<double>((static_cast<float>(n) + 50) / 1024));
  else if (n < 972800)
    std::snprintf(text, sizeof text, "%uk", n / 1024);
  else if (n < 10485760)
    std::snprintf(text, sizeof text, "%0.1fM", static_cast<double>((static_cast<float>(n) + 50000) / 1048576));
  else if (n < 996147200)
    std::snprintf(text, sizeof text, "%uM", n / 1048576);
  else
    std::snprintf(text, sizeof text, "%0.1fG", static_cast<double>(static_cast<float>(n) / 1073741824));
  return text;
}

uint16_t TablebaseKeyToPanelKey(uint16_t key) {
  if (key == 0x7FFF) return 32766;
  if (key == 0) return 0x7FFF;
  return key;
}

std::string FitTextToWidth(const std::string& text, const std::function<int(const std::string&)>& measure, int width,
                           std::vector<TTextSegment>* segments) {
  int excess = measure(text) - width;
  if (excess <= 0) return text;
  // Cut by code points, about seven pixels per character.
  auto cut = [](const std::string& s, size_t codePoints) {
    size_t i = 0, n = 0;
    while (i < s.size() && n < codePoints) {
      ++i;
      while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
      ++n;
    }
    return s.substr(0, i);
  };
  std::string working = text;
  // First the author lists are shortened (initials, then "et al." and shortened links).
  if (segments && !segments->empty()) {
    for (const bool firstStage : {true, false}) {
      ShortenDescriptionSegments(*segments, working, firstStage);
      excess = measure(working) - width;
      if (excess <= 0) return working;
    }
  }
  if (CodePointCount(working) < 7) return working;
  while (excess > 0 && CodePointCount(working) >= 7) {
    const size_t length = CodePointCount(working);
    const size_t keep = std::max<size_t>(6, length - std::min<size_t>(length, static_cast<size_t>((excess + 6) / 7)));
    working = cut(working, keep == length ? length - 1 : keep);
    excess = measure(working + "...") - width;
  }
  working += "...";
  if (segments) CutSegmentsToText(*segments, working);
  return working;
}

std::string StripMoveAnnotations(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '!' || c == '?' || c == '+' || c == 'x' || c == '#') continue;
    const bool startsNumber =
        c >= '1' && c <= '9' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t' || text[i - 1] == '\n' ||
                                 text[i - 1] == '\r');
    if (startsNumber) {
      while (i < text.size() && text[i] != '.' && text[i] != ' ') ++i;
      continue;  // the '.' or blank that ends the number goes with it
    }
    out += c;
  }
  return out;
}

uint64_t ThreadsAtLevel(unsigned threadCount, unsigned physicalCores, unsigned level) {
  if (level <= 1 || threadCount >= physicalCores) return threadCount;
  const double power = std::pow(static_cast<double>(threadCount), static_cast<double>(level));
  return std::min<uint64_t>(physicalCores, static_cast<uint64_t>(power));
}

std::string ChunkAllocatorStatistics(const TChunkStatistics& s) {
  const auto mb = [](uint64_t chunks) { return std::to_string(chunks * 139264 / 1048576); };
  const uint64_t usage = s.totalUnits == 0 ? 100 : (s.totalUnits - s.freeUnits) * 100 / s.totalUnits;
  return "Number of allocated chunks = " + std::to_string(s.allocated) + " (" + mb(s.allocated) + " MB)\n" +
         "Number of unused chunks waiting to deallocate = " + std::to_string(s.unused) + " (" + mb(s.unused) +
         " MB)\n" + "Total allocation units      = " + std::to_string(s.totalUnits) + "\n" +
         "Total free allocation units = " + std::to_string(s.freeUnits) + " (usage=" + std::to_string(usage) + "%)\n";
}

}  // namespace tavrel::app
