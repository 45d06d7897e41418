// Small text helpers of the window program. Text is UTF-8 throughout; where a
// rule counts characters it counts code points.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::app {

// One piece of a laid-out text: what is drawn, where it links to (empty for
// plain text) and the text before it was shortened (empty when it was not).
struct TTextSegment {
  std::string display;
  std::string link;
  std::string full;
  bool operator==(const TTextSegment&) const = default;
};

// The decimal value, zero-filled in front (before a minus sign too) to width.
std::string IntToString(int32_t value, int16_t width = 0);
// "00" for an empty text, "0" + text for one character, else the text.
std::string PadLeftTwoDigits(const std::string& text);
// A copy without the leading and trailing runs of c.
std::string TrimChars(const std::string& text, char c);
// Appends the pieces between separators (n separators give n + 1 pieces).
void SplitString(std::string_view text, char separator, std::vector<std::string>& out);
// Replaces out by the pieces between any of the delimiters; a last empty piece
// is dropped, empty pieces in the middle stay; an empty text gives none.
void SplitAtDelimiters(std::string_view text, std::string_view delimiters, std::vector<std::string>& out);
// Sort key that puts accented letters after their base letter.
std::string MakePolishSortKey(std::string_view text);
// Cuts the segments so that their display texts spell text (see the layout of descriptions).
void CutSegmentsToText(std::vector<TTextSegment>& segments, const std::string& text);
// Number of code points of a UTF-8 text.
size_t CodePointCount(std::string_view text);
// A text with its C0 control characters (other than tab) and DEL removed.
std::string StripControlCharacters(std::string_view text);

}  // namespace tavrel::app
