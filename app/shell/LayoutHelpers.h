// Small helpers of the painter and the shell: rectangles, the dash length of
// the two-colour frame, the register count text, fitting a text to a width,
// move texts without annotations, threads per level, allocator statistics.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/TextUtils.h"

namespace tavrel::app {

struct TRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const TRect&) const = default;
};

// right = left + width - 1 and bottom = top + height - 1, never less than left and top.
TRect RectFromSize(int32_t left, int32_t top, int32_t width, int32_t height);
// The right edge is outside, the bottom edge inside.
bool IsPointInRect(const TRect& r, int32_t x, int32_t y);
void DeflateRectByOne(TRect& r);

// Dash length of the two-colour frame around a rectangle.
int TwoColourDashLength(const TRect& r);

// Short text of a count of register entries ("", "949", "1.0k", "10k", "1.0M", ...).
std::string FormatRegisterEntryCount(uint32_t n);

// The panel key of a tablebase sort key: 0x7FFF becomes 32766, 0 becomes 0x7FFF.
uint16_t TablebaseKeyToPanelKey(uint16_t key);

// Fits text to width pixels (measure gives a text's width): cuts it with "..."
// about seven pixels per character at a time, and cuts segments to match.
std::string FitTextToWidth(const std::string& text, const std::function<int(const std::string&)>& measure, int width,
                           std::vector<TTextSegment>* segments);

// A move text without "!", "?", "+", "x", "#" and move numbers.
std::string StripMoveAnnotations(const std::string& text);

// Threads of a multithreading level: t up to level 1 or when t already reaches
// the physical cores, else min(cores, t^level).
uint64_t ThreadsAtLevel(unsigned threadCount, unsigned physicalCores, unsigned level);

struct TChunkStatistics {
  uint64_t allocated = 0, unused = 0, totalUnits = 0, freeUnits = 0;
};
std::string ChunkAllocatorStatistics(const TChunkStatistics& s);

}  // namespace tavrel::app
